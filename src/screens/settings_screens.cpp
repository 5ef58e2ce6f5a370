#include "screens/settings_screens.h"

#include <algorithm>
#include <string>

#include "screens/program_end.h"

namespace vellumark {
namespace {

constexpr int Black = 0;
constexpr int LightGrey = 7;
constexpr std::uint8_t EscCode = 27;

// The start-up stop: the box is left on the screen as the program ends, a failure
// (status 1) that `message` explains. The box is drawn before HotKeyColour is known,
// so its frame is black like its texts.
[[noreturn]] void StopWithBox(Console& console, const std::string& reason, std::string message) {
    console.BeepInvalid();
    console.ClearScreen();
    console.DrawBox(18, 12, 44, 4, Black, LightGrey, Black);
    // The reason starts at column 24; a longer one moves left so that it stays
    // inside the frame (columns 20 to 59).
    const int column = std::max(20, std::min(24, 60 - static_cast<int>(reason.size())));
    console.WriteAt(column, 13, reason.substr(0, 40), Black, LightGrey);
    console.WriteAt(20, 14, " Vellumark aborted... ", Black, LightGrey);
    console.MoveCursor(1, 1);
    console.ShowCursor();
    throw ProgramEnd{1, std::move(message)};
}

// The settings file went away (the program disk was taken out): ask for it until it
// is back, or end the program on Esc.
void AskForProgramDisk(Console& console, const Settings& settings) {
    const ColourPair& bar = settings.BarLinesColours;
    console.BeepInvalid();
    console.DrawBox(18, 11, 45, 5, bar.foreground, bar.background);
    console.WriteAt(21, 12, "Original MENU.DAT data file not found!", bar.foreground,
                    bar.background);
    console.WriteAt(21, 13, "Insert program disk and press <any key>", bar.foreground,
                    bar.background);
    console.WriteAt(34, 14, "<Esc> to abort", bar.foreground, bar.background);
    if (console.WaitForKey() != EscCode) return;
    console.ShowCursor();
    console.MoveCursor(1, 1);
    console.SetTextColour(LightGrey);
    console.SetTextBackground(Black);
    console.ClearScreen();
    throw ProgramEnd{0, {}};
}

// The rewrite failed and the old file is still there; the program goes on with the
// settings in memory. The caller repaints the screen.
void TellSettingsNotSaved(Console& console, const Settings& settings) {
    const ColourPair& bar = settings.BarLinesColours;
    console.BeepInvalid();
    console.DrawBox(13, 12, 56, 3, bar.foreground, bar.background);
    console.WriteAt(16, 13, "Settings could not be saved! <ANY KEY> to continue", bar.foreground,
                    bar.background);
    console.WriteAt(46, 13, "ANY KEY", settings.HotKeyColour, bar.background);
    console.WaitForKey();
}

}  // namespace

SettingsFile LoadSettings(const std::filesystem::path& directory, int year, Console& console) {
    SettingsRead read = ReadSettingsFile(directory, year);
    const std::string name = read.file.path.filename().string();
    if (read.missing) {
        std::error_code error;
        StopWithBox(console, " MENU.DAT data file not found! ",
                    std::filesystem::exists(read.file.path, error)
                        ? "cannot read " + name + " in " + directory.string()
                        : "no MENU.DAT in " + directory.string());
    }
    if (read.badNumberLine != 0) {
        const std::string line = std::to_string(read.badNumberLine);
        StopWithBox(console, " MENU.DAT line " + line + " is not a number ",
                    name + " line " + line + " in " + directory.string() + " is not a number");
    }
    return std::move(read.file);
}

void SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MenuItems& items, Console& console) {
    while (!SettingsFilePresent(path)) AskForProgramDisk(console, settings);
    if (!WriteSettingsFile(path, settings, items)) TellSettingsNotSaved(console, settings);
}

}  // namespace vellumark
