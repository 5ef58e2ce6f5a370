/*
 * Paints a reader's menu and runs its loop on scripted keys; a loop that ends without ScriptEnded
 * fails the test.
 */
#include "menu_fixture.h"

#include "screens/menu_grid.h"
#include "screens/menu_screen.h"
#include "shell/startup.h"

namespace vellumark::testing {

void MenuReader::ShowMenu() {
    PaintMenuScreen(reader.console, reader.settings);
    ChooseMenuLayout(reader);
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
}

void MenuReader::RunMenu(std::string_view keys) {
    terminal.Type(keys);
    EXPECT_THROW(MenuLoop(reader), ScriptEnded);
}

}  // namespace vellumark::testing
