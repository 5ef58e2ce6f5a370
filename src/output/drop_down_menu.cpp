#include "output/drop_down_menu.h"

#include "output/output_screens.h"
#include "screens/screen_writes.h"

namespace vellumark {
namespace {

void DrawMenuState(Console& console, const Settings& settings, const DropDownMenu& menu,
                   int highlighted) {
    const int column = menu.column + 2;
    WriteInBarColours(console, settings, column, menu.row + 1, menu.first.text);
    WriteInBarColours(console, settings, column, menu.row + 2, menu.second.text);
    const MenuChoice& choice = highlighted == 1 ? menu.first : menu.second;
    const ColourPair highlight = settings.BarHighlightColours;
    console.WriteAt(column, menu.row + highlighted, choice.text, highlight.foreground,
                    highlight.background);
    WriteStatusLine(console, settings, choice.hint);
}

}  // namespace

int RunDropDownMenu(Console& console, const Settings& settings, const DropDownMenu& menu) {
    UseTextColours(console, settings.BarHighlightColours);
    console.MoveCursor(menu.wordColumn, 2);
    console.WriteAtCursor(menu.word);
    const ColourPair bar = settings.BarLinesColours;
    console.DrawBox(menu.column, menu.row, menu.width, 4, bar.foreground, bar.background);

    int highlighted = 1;
    DrawMenuState(console, settings, menu, highlighted);
    for (;;) {
        const std::string key = console.ReadKeyName();
        if (key == "Esc" || key == "Enter") {
            console.BeepSelect();
            return key == "Esc" ? 0 : highlighted;
        }
        if (key == "Up" || key == "PgUp" || key == "Down" || key == "PgDn") {
            highlighted = 3 - highlighted;  // two choices: either way is the other one
        } else if (key == "Home" || key == "End") {
            highlighted = key == "Home" ? 1 : 2;
        } else {
            console.BeepInvalid();
            continue;
        }
        console.BeepMove();
        DrawMenuState(console, settings, menu, highlighted);
    }
}

}  // namespace vellumark
