#pragma once

#include <filesystem>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// What LoadSettings read, and the name the settings file was found under.
struct SettingsFile {
    Settings settings;
    MenuItems items;
    std::filesystem::path path;
};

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
