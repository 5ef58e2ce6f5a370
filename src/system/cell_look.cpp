/*
 * Translates DOS screen cells into terminal output. An attribute byte becomes a look suited to the
 * terminal's colours and blinking, a look becomes an escape sequence, and a whole screen image
 * becomes text lines built from both. The look is also what decides whether two neighbouring cells
 * can share a sequence and whether a row counts as blank.
 */
#include "system/cell_look.h"

#include <array>
#include <optional>

#include "text/ascii_glyphs.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace vellumark {
namespace {

// DOS and ANSI swap the red and blue bits: DOS blue 1 is ANSI 4, and bright red 12 is ANSI 9.
constexpr std::array<int, 16> DosToAnsi{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

}  // namespace

int AnsiColour(int code) {
    return DosToAnsi[static_cast<std::size_t>(code & 15)];
}

CellLook LookOfAttribute(std::uint8_t attribute, const ColourSupport& support) {
    const int foreground = attribute & 0x0F;
    // Three bits only, because bit 7 of the attribute means blinking.
    const int background = (attribute >> 4) & 0x07;
    const bool bright = foreground >= 8;
    CellLook look;
    if (support.colours >= 16) {
        look.foreground = AnsiColour(foreground);
        look.background = AnsiColour(background);
    } else if (support.colours >= 8) {
        // Bold stands in for the bright half: foreground 12 becomes 4, then ANSI 1, in bold.
        look.foreground = AnsiColour(foreground & 7);
        look.background = AnsiColour(background);
        look.bold = bright;
    } else {
        // Without colours, 0x70 shows as reverse, and blue text (1 or 9) as underlined.
        look.reverse = background == 7;
        look.underline = foreground == 1 || foreground == 9;
        look.bold = bright;
    }
    if (attribute & 0x80) {
        if (support.blink) {
            look.blink = true;
        } else {
            look.reverse = true;
        }
    }
    return look;
}

std::string SgrOfLook(const CellLook& look) {
    // Starts with a reset, so each sequence is complete whatever look came before it.
    std::string sgr = "\x1b[0";
    if (look.bold) sgr += ";1";
    if (look.underline) sgr += ";4";
    if (look.blink) sgr += ";5";
    if (look.reverse) sgr += ";7";
    if (look.foreground >= 0) {
        // Colours 8 to 15 use the 90 and 100 ranges: foreground 12 gives ";94", background 4 gives
        // ";44". A negative colour adds nothing.
        sgr += look.foreground < 8 ? ";3" : ";9";
        sgr += std::to_string(look.foreground % 8);
    }
    if (look.background >= 0) {
        sgr += look.background < 8 ? ";4" : ";10";
        sgr += std::to_string(look.background % 8);
    }
    return sgr + "m";
}

namespace {

// A row of blanks in light grey on black looks like the terminal's own empty rows.
bool IsPlainBlankRow(const ScreenImage& cells, int row, const ColourSupport& support) {
    const CellLook plain = LookOfAttribute(0x07, support);
    for (int column = 1; column <= ScreenColumns; ++column) {
        const int offset = CellOffset(column, row);
        if (cells[offset] != ' ' && cells[offset] != 0) return false;
        if (LookOfAttribute(cells[offset + 1], support) != plain) return false;
    }
    return true;
}

}  // namespace

std::string ScreenAsText(const ScreenImage& cells, const ColourSupport& support, bool utf8) {
    // Plain blank rows at the foot are left out, so that on a terminal of exactly 25
    // rows the prompt that follows does not scroll the top row away.
    int lastRow = ScreenRows;
    while (lastRow > 1 && IsPlainBlankRow(cells, lastRow, support)) --lastRow;
    std::string text;
    for (int row = 1; row <= lastRow; ++row) {
        // Empty at each row's start, so the first cell writes its look again after the reset that
        // ended the previous row.
        std::optional<CellLook> current;
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int offset = CellOffset(column, row);
            const CellLook look = LookOfAttribute(cells[offset + 1], support);
            if (look != current) text += SgrOfLook(look);
            current = look;
            if (utf8) {
                AppendUtf8(text, Cp437ToUnicode(cells[offset]));
            } else {
                text += AsciiStandIn(cells[offset]);
            }
        }
        text += "\x1b[0m\r\n";
    }
    return text;
}

}  // namespace vellumark
