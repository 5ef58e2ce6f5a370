#pragma once

#include <string_view>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

struct MenuChoice {
    std::string_view text;  // written with its blanks, as it stands
    std::string_view hint;  // line 24 while the choice is highlighted
};

// A two-choice menu hanging under its command word in line 2 of the viewer.
struct DropDownMenu {
    std::string_view word;  // redrawn with one blank on each side
    int wordColumn;
    int column;  // the box's top left corner; the box is 4 rows high
    int row;
    int width;
    MenuChoice first;
    MenuChoice second;
};

// Runs the menu with the highlight on choice 1: Up/PgUp and Down/PgDn move with
// wrap-around, Home and End jump, Enter takes the highlighted choice, Esc cancels.
// Returns 1 or 2, or 0 after Esc. The menu stays drawn; the caller restores the screen.
int RunDropDownMenu(Console& console, const Settings& settings, const DropDownMenu& menu);

}  // namespace vellumark
