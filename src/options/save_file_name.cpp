#include "options/save_file_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "console/line_input.h"
#include "output/save_file.h"
#include "screens/screen_writes.h"
#include "screens/settings_screens.h"

namespace vellumark {
namespace {

constexpr int FieldColumn = 23;
constexpr int FieldRow = 13;
constexpr int FieldLength = 36;

// The text on line 24 of Store3, which then comes back onto the screen: the drop-down
// (or the input box) is gone and line 24 says what goes on.
void ShowMenuWithNote(Console& console, const Settings& settings, std::string_view note) {
    console.StoreWriteAt(StoreId::Store3, 1, 24, PadTo(note, 80), settings.HotKeyColour,
                         settings.BarLinesColours.background);
    console.RestoreScreen(StoreId::Store3);
}

// A control character (Tab, Ctrl+letter) names no file a reader means, and a line feed
// or Ctrl-Z would break the line of MENU.DAT that holds the name.
bool HoldsControlCharacter(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// Whether Save could write to the file: it is a file that can be read, or no file of
// that name exists and one can be created (which is removed again at once). A
// directory or a device is not a save file; nothing waits on a pipe.
bool NamesUsableFile(const std::filesystem::path& path) {
    const int existing = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (existing >= 0) {
        struct stat status {};
        const bool regular = ::fstat(existing, &status) == 0 && S_ISREG(status.st_mode);
        ::close(existing);
        return regular;
    }
    const int created =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (created < 0) return false;
    ::close(created);
    // Should the new file refuse to go, the name is good all the same: Save would
    // create that very file.
    ::unlink(path.c_str());
    return true;
}

void TellInvalidName(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    console.BeepInvalid();
    ShowMenuWithNote(console, settings, "  Return to menu");
    const ColourPair& bar = settings.BarLinesColours;
    console.DrawBox(18, 12, 45, 3, bar.foreground, bar.background);
    WriteInBarColours(console, settings, 21, 13, "Invalid filename. <ANY KEY> to continue");
    WriteHotKey(console, settings, 40, 13, "ANY KEY");
    console.WaitForKey();
    console.BeepSelect();
    console.RestoreScreen(StoreId::Store2);
}

}  // namespace

void SaveFileNameOption(Reader& reader) {
    Console& console = reader.console;
    Settings& settings = reader.settings;
    ShowMenuWithNote(console, settings, "  Change the name of the save filename (and path)");
    const ColourPair& bar = settings.BarLinesColours;
    console.DrawBox(20, 11, 42, 4, bar.foreground, bar.background);
    WriteInBarColours(console, settings, 23, 12, "Save filename");

    std::string entry;
    const ColourPair& field = settings.BarHighlightColours;
    LineInput(console, field.foreground, field.background, FieldColumn, FieldRow, FieldLength,
              entry, reader.CancelFlag, settings.SaveFileName);
    // The name stays in the case it was typed: the file system tells cases apart.
    if (entry.empty()) entry = settings.SaveFileName;
    if (reader.CancelFlag != 0) {
        reader.CancelFlag = 0;
        return;
    }
    if (HoldsControlCharacter(entry) || !NamesUsableFile(SaveFilePath(reader.directory, entry))) {
        TellInvalidName(reader);
        return;
    }
    settings.SaveFileName = entry.substr(0, FieldLength);
    SaveSettings(reader.settingsPath, settings, reader.menuItems, console);
}

}  // namespace vellumark
