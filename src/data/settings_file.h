#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// What LoadSettings read, and the name the settings file was found under.
struct SettingsFile {
    Settings settings;
    MenuItems items;
    std::filesystem::path path;
};

// The outcome of reading the text of a settings file.
struct ParsedSettings {
    Settings settings;
    MenuItems items;
    // The 1-based number of the first number line that holds no number, or 0.
    int badNumberLine = 0;
};

// Reads the text of a settings file (CR LF or LF line ends). With a year, the year
// goes into both footers as the reader does at start-up; without one the footers are
// kept as they stand (for tools that turn a collection back into its source).
ParsedSettings ParseSettingsText(std::string_view text, std::optional<int> year);

// The text of a settings file: one CR LF line per field, then the item lines.
std::string SettingsFileText(const Settings& settings, const MenuItems& items);

// Reads MENU.DAT (found without regard to case) from the collection directory, with
// `year` put into both footers. When the file is missing or unreadable it shows the
// stop box on the console and throws ProgramEnd{0}.
SettingsFile LoadSettings(const std::filesystem::path& directory, int year, Console& console);

// Rewrites the settings file at `path` atomically from the settings in memory. While
// the file is missing it asks for the program disk (Esc ends the program); when the
// rewrite fails it says so in a message box and the old file stays as it was.
void SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MenuItems& items, Console& console);

}  // namespace vellumark
