#pragma once

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// The reference charts that F1 shows over a dialog field, each a box that any key
// pressed while it is shown closes. The caller keeps the screen under it in Store3 and
// looks after the cursor; the charts change no store and no setting.

// Character codes that cannot be typed on the keyboard, with their glyphs and how to
// type them.
void ShowCharacterChart(Console& console, const Settings& settings);

// The sixteen colour codes with their names.
void ShowColourChart(Console& console, const Settings& settings);

}  // namespace vellumark
