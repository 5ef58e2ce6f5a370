#include "data/settings_file.h"

#include "console/program_end.h"

namespace vellumark {

// Stub until the settings file reader lands.
SettingsFile LoadSettings(const std::filesystem::path&, int, Console&) { throw ProgramEnd{0}; }
void SaveSettings(const std::filesystem::path&, const Settings&, const MenuItems&, Console&) {}

}  // namespace vellumark
