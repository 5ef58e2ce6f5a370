#pragma once

#include <span>

#include "console/console.h"
#include "console/mouse_areas.h"
#include "data/settings.h"

namespace vellumark {

// Paints the menu screen without its items: the patterned background with the
// optional border, the title on line 1, the command bar on line 2, the movement hint
// on line 24 and the footer on line 25. Half-way it saves the background (rows 2 and
// 24 still blank) into Store4, the frame the viewer draws its pages on. Leaves
// CurrentTextColours at Line25Colours.
void PaintMenuScreen(Console& console, const Settings& settings);

// The words of the command bar on line 2 as the settings show them, each with its key.
std::span<const MouseArea> MenuCommandBarAreas(const Settings& settings);

}  // namespace vellumark
