#include "data/settings_file.h"

#include <algorithm>
#include <string>

#include "data/collection_files.h"
#include "system/atomic_file.h"

namespace vellumark {
namespace {

constexpr std::string_view SettingsFileName = "MENU.DAT";
constexpr std::size_t SettingsLines = 49;

// A text that holds a line feed or a Ctrl-Z (a save file name typed with Ctrl+Z) would
// split its line or end the file there, and every field after it would be lost on the
// next start.
bool ReadsBackLineForLine(std::string_view text, const Settings& settings) {
    return text.find('\x1A') == std::string_view::npos &&
           static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) ==
               SettingsLines + settings.ItemCount;
}

}  // namespace

SettingsRead ReadSettingsFile(const std::filesystem::path& directory, int year) {
    SettingsRead read;
    read.file.path = FindCollectionFile(directory, SettingsFileName);
    const std::optional<std::string> text = ReadRegularFile(read.file.path);
    if (!text) {
        read.missing = true;
        return read;
    }
    RemoveStaleRewrites(read.file.path);
    ParsedSettings parsed = ParseSettingsText(*text, year);
    read.badNumberLine = parsed.badNumberLine;
    read.file.settings = std::move(parsed.settings);
    read.file.items = std::move(parsed.items);
    return read;
}

bool SettingsFilePresent(const std::filesystem::path& path) {
    return ReadRegularFile(path).has_value();
}

bool WriteSettingsFile(const std::filesystem::path& path, const Settings& settings,
                       const MenuItems& items) {
    const std::string text = SettingsFileText(settings, items);
    return ReadsBackLineForLine(text, settings) && ReplaceFileContents(path, text);
}

}  // namespace vellumark
