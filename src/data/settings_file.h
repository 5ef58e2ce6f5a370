#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The characters of a footer that the year replaces at start-up: characters 20 to 23,
// as far as the footer reaches (none when it is shorter; the year is appended then).
std::string_view FooterYearCharacters(std::string_view footer);

// The text of a settings file: one CR LF line per field, then the item lines.
std::string SettingsFileText(const Settings& settings, const MenuItems& items);

// What reading MENU.DAT from a collection directory came to: the file read, or that it
// is missing (or unreadable), or the number of the first number line without a number.
struct SettingsRead {
    SettingsFile file;
    bool missing = false;
    int badNumberLine = 0;
};

// Reads MENU.DAT (found without regard to case) from the collection directory, with
// `year` put into both footers. What a rewrite cut short by a kill left beside the file
// is removed.
SettingsRead ReadSettingsFile(const std::filesystem::path& directory, int year);

// Whether the settings file at `path` is still there to be rewritten.
bool SettingsFilePresent(const std::filesystem::path& path);

// Rewrites the settings file at `path` atomically from the settings in memory. Returns
// false, with the old file as it was, when the text would not read back line for line
// or the rewrite failed.
bool WriteSettingsFile(const std::filesystem::path& path, const Settings& settings,
                       const MenuItems& items);

}  // namespace vellumark
