#pragma once

#include <string_view>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// Sets CurrentTextColours to a colour pair by the cursor-write rule.
inline void UseTextColours(Console& console, const ColourPair& colours) {
    console.SetTextBackground(colours.background);
    console.SetTextColour(colours.foreground);
}

// A text of a box or bar by a direct write in BarLinesColours.
inline void WriteInBarColours(Console& console, const Settings& settings, int column, int row,
                              std::string_view text) {
    console.WriteAt(column, row, text, settings.BarLinesColours.foreground,
                    settings.BarLinesColours.background);
}

// A hot key (or a key word of a box) in HotKeyColour on the BarLinesColours background.
inline void WriteHotKey(Console& console, const Settings& settings, int column, int row,
                        std::string_view key) {
    console.WriteAt(column, row, key, settings.HotKeyColour, settings.BarLinesColours.background);
}

}  // namespace vellumark
