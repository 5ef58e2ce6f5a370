/*
 * Draws a two-choice menu under its command word, follows keys and clicks, and returns the choice
 * without acting on it. One number, 1 or 2, serves as highlight, row offset from the top of the
 * box, click place and result, which leaves 0 free for "no click" on the way in and for Esc on the
 * way out.
 */
#include "output/drop_down_menu.h"

#include <array>
#include <string>

#include "console/mouse_areas.h"
#include "output/output_screens.h"
#include "screens/screen_writes.h"

namespace vellumark {
namespace {

// Expects 1 or 2 in highlighted. Both choices are first written in the plain colours, which
// removes the earlier highlight, and then the chosen one is written over its own row.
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

// A click on a choice moves the highlight there and takes it.
std::array<MouseArea, 2> ChoiceAreas(const DropDownMenu& menu) {
    // The area covers just the text, both end columns included: with the box at column 10, a
    // choice of 6 characters takes clicks from column 12 to 17.
    const auto area = [&menu](const MenuChoice& choice, int place) {
        const int first = menu.column + 2;
        return MouseArea{MouseEvent::Kind::Click,
                         menu.row + place,
                         first,
                         first + static_cast<int>(choice.text.size()) - 1,
                         "",
                         place};
    };
    return {area(menu.first, 1), area(menu.second, 2)};
}

}  // namespace

int RunDropDownMenu(Console& console, const Settings& settings, const DropDownMenu& menu) {
    UseTextColours(console, settings.BarHighlightColours);
    console.MoveCursor(menu.wordColumn, 2);
    console.WriteAtCursor(menu.word);
    const ColourPair bar = settings.BarLinesColours;
    // Four rows are the frame and two choices; a third choice would need a higher box and other
    // arithmetic for the moves below.
    console.DrawBox(menu.column, menu.row, menu.width, 4, bar.foreground, bar.background);

    int highlighted = 1;
    DrawMenuState(console, settings, menu, highlighted);
    // Built once, before the loop, since moving the highlight shifts no text.
    const auto choices = ChoiceAreas(menu);
    for (;;) {
        const KeyOrPlace input = ReadKeyOrPlace(console, choices);
        // The highlight is repainted before the choice is taken, so the screen left behind shows
        // the one that was clicked.
        if (input.place != 0 && input.place != highlighted) {
            highlighted = input.place;
            console.BeepMove();
            DrawMenuState(console, settings, menu, highlighted);
        }
        const std::string key = input.place != 0 ? "Enter" : input.key;
        if (key == "Esc" || key == "Enter") {
            console.BeepSelect();
            return key == "Esc" ? 0 : highlighted;
        }
        if (key == "Up" || key == "PgUp" || key == "Down" || key == "PgDn") {
            // 3 - 1 = 2 and 3 - 2 = 1, so the value stays within 1 and 2.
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
