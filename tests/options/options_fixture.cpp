/*
 * Builds a reader that stands at the menu screen and runs its menu loop on scripted keys. The
 * constructor writes MENU.DAT, loads it and paints the menu in that order, then keeps file text
 * and screen as references for later comparison.
 */
#include "options_fixture.h"

#include <fstream>
#include <sstream>

#include "screens/menu_grid.h"
#include "screens/menu_screen.h"
#include "screens/settings_screens.h"
#include "shell/startup.h"

namespace vellumark::testing {

OptionsReader::OptionsReader(std::vector<std::pair<int, std::string>> changes, int itemCount) {
    std::vector<std::string> lines = MenuDatLines(itemCount);
    // Line numbers in changes count from 1 and must lie within the lines of MenuDatLines.
    for (const auto& [line, text] : changes) lines[static_cast<std::size_t>(line - 1)] = text;
    WriteMenuDat(directory.path(), lines);
    fileAtStart = FileText();
    SettingsFile loaded = LoadSettings(directory.path(), clock.year, reader.console);
    reader.settings = loaded.settings;
    reader.menuItems = loaded.items;
    reader.settingsPath = loaded.path;
    PaintMenuScreen(reader.console, reader.settings);
    ChooseMenuLayout(reader);
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
    menuScreen = reader.console.Screen();
}

void OptionsReader::Run(std::string_view keys) {
    terminal.Type(keys);
    // The loop is left by the exception thrown when the keys run out, so an open dialog stays on
    // the screen for the test.
    EXPECT_THROW(MenuLoop(reader), ScriptEnded);
}

std::string OptionsReader::FileText() const {
    // Binary mode keeps each CR LF as it is in the file.
    std::ifstream in(directory.path() / "MENU.DAT", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Settings OptionsReader::FileSettings() const {
    return ParseSettingsText(FileText(), std::nullopt).settings;
}

void MakeSettingsUnwritable(const OptionsReader& t) {
    // The old file has to go first, since a link cannot be created under a name already in use.
    std::filesystem::remove(t.directory.path() / "MENU.DAT");
    std::filesystem::create_symlink("/proc/self/stat", t.directory.path() / "MENU.DAT");
}

}  // namespace vellumark::testing
