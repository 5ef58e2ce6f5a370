#pragma once

#include <filesystem>

#include "console/console.h"
#include "data/settings_file.h"

namespace vellumark {

// Reads MENU.DAT (found without regard to case) from the collection directory, with
// `year` put into both footers. When the file is missing or unreadable, or a number
// line holds no number, it shows the stop box on the console and throws ProgramEnd
// with status 1 and a message naming the file and the directory.
SettingsFile LoadSettings(const std::filesystem::path& directory, int year, Console& console);

// Rewrites the settings file at `path` atomically from the settings in memory. While
// the file is missing it asks for the program disk (Esc ends the program); when the
// rewrite fails it says so in a message box and the old file stays as it was.
void SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MenuItems& items, Console& console);

}  // namespace vellumark
