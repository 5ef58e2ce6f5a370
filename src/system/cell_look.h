#pragma once

#include <cstdint>
#include <string>

#include "ports/screen_image.h"

namespace vellumark {

// What the terminal can show: how many colours (0 for none) and whether it has a
// blink attribute.
struct ColourSupport {
    int colours = 0;
    bool blink = false;
};

// How one attribute byte is shown on a terminal: ANSI colour numbers (-1 for none)
// and the video attributes.
struct CellLook {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
    bool operator==(const CellLook&) const = default;
};

// The ANSI colour that shows DOS colour `code` (0 to 15): DOS orders blue before red.
int AnsiColour(int code);

// The look of an attribute: foreground bits 0-3, background bits 4-6, blink bit 7.
CellLook LookOfAttribute(std::uint8_t attribute, const ColourSupport& support);

// The SGR escape sequence that sets `look` from the terminal's default rendition.
std::string SgrOfLook(const CellLook& look);

// The screen as a terminal's normal screen shows it after the reader ends: row by row
// the SGR sequence of each change of look and the glyphs (in UTF-8, or ASCII stand-ins
// without it), each row ended by a rendition reset and CR LF; plain blank rows at the
// foot are left out.
std::string ScreenAsText(const ScreenImage& cells, const ColourSupport& support, bool utf8);

}  // namespace vellumark
