/*
 * Checks the path from a PC attribute byte to what a terminal is sent: the attribute and the
 * terminal's colour support give a CellLook, the look gives an SGR sequence, and a whole screen
 * image becomes rows of text with such sequences in them. Each stage has its own test, and the
 * last one runs them together on a screen of 25 rows.
 */
#include "system/cell_look.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace {

// Colours are the terminal's numbers, where red is 1 and blue is 4; -1 leaves the terminal's own
// colour.
CellLook Look(int foreground, int background, bool bold = false, bool underline = false,
              bool reverse = false, bool blink = false) {
    return {foreground, background, bold, underline, reverse, blink};
}

TEST(CellLooks, AttributesOnEachKindOfTerminal) {
    const ColourSupport many{256, true};
    const ColourSupport sixteen{16, true};
    const ColourSupport eight{8, true};
    const ColourSupport mono{0, true};
    const ColourSupport noBlink{16, false};
    // PC colours have blue in bit 0 and red in bit 2, so these two bits change places: 0x1E is
    // foreground 14 on background 1 and becomes 11 on 4. With eight colours the bright bit turns
    // into bold, giving 3 on 4.
    const struct {
        std::uint8_t attribute;
        ColourSupport support;
        CellLook look;
    } cases[] = {
        {0x07, many, Look(7, 0)},
        {0x1E, many, Look(11, 4)},     // yellow on blue
        {0x4F, sixteen, Look(15, 1)},  // white on red
        {0x25, sixteen, Look(5, 2)},   // magenta on green
        {0x63, sixteen, Look(6, 3)},   // cyan on brown
        {0x19, sixteen, Look(12, 4)},  // light blue on blue
        {0x8C, sixteen, Look(9, 0, false, false, false, true)},
        {0x8C, noBlink, Look(9, 0, false, false, true)},
        {0x1E, eight, Look(3, 4, true)},  // yellow is bold brown
        {0x09, eight, Look(4, 0, true)},
        {0x74, eight, Look(1, 7)},
        {0x70, mono, Look(-1, -1, false, false, true)},
        {0x01, mono, Look(-1, -1, false, true)},
        {0x09, mono, Look(-1, -1, true, true)},
        {0x0F, mono, Look(-1, -1, true)},
        {0x17, mono, Look(-1, -1)},
        {0x87, mono, Look(-1, -1, false, false, false, true)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookOfAttribute(c.attribute, c.support), c.look)
            << "attribute " << int{c.attribute} << " with " << c.support.colours << " colours";
    }
}

TEST(CellLooks, SgrSequences) {
    // The leading 0 drops whatever was set before. Bright colours count from 90, so 11 is 93.
    EXPECT_EQ(SgrOfLook(Look(11, 4)), "\x1b[0;93;44m");
    EXPECT_EQ(SgrOfLook(Look(3, 4, true)), "\x1b[0;1;33;44m");
    EXPECT_EQ(SgrOfLook(Look(9, 0, false, false, false, true)), "\x1b[0;5;91;40m");
    EXPECT_EQ(SgrOfLook(Look(-1, -1, false, true, true)), "\x1b[0;4;7m");
    EXPECT_EQ(SgrOfLook(Look(-1, -1)), "\x1b[0m");
}

TEST(ScreenText, RowsWithTheirColoursThenTheShellLine) {
    ScreenImage cells{};
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        cells[offset] = ' ';
        cells[offset + 1] = 0x07;
    }
    cells[CellOffset(1, 1)] = 130;
    cells[CellOffset(1, 1) + 1] = 0x1E;
    cells[CellOffset(2, 1)] = 0;  // shows as a blank
    cells[CellOffset(80, 25)] = 196;
    const std::string text = ScreenAsText(cells, {256, true}, true);
    // A sequence is written only where the look changes, so the 79 blanks share one.
    const std::string firstRow =
        "\x1b[0;93;44m\xc3\xa9\x1b[0;37;40m" + std::string(79, ' ') + "\x1b[0m\r\n";
    EXPECT_EQ(text.substr(0, firstRow.size()), firstRow);
    EXPECT_TRUE(text.ends_with("\xe2\x94\x80\x1b[0m\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);

    // Without UTF-8 the accented letter and the line fall back to ASCII.
    const std::string plain = ScreenAsText(cells, {0, false}, false);
    EXPECT_TRUE(plain.starts_with("\x1b[0;1me\x1b[0m "));
    EXPECT_TRUE(plain.ends_with("-\x1b[0m\r\n"));

    // Without the line-drawing cell, rows 2 to 25 are plain blank and left out, so the
    // shell's prompt follows the first row and nothing scrolls off a terminal of 25 rows.
    cells[CellOffset(80, 25)] = ' ';
    const std::string shorter = ScreenAsText(cells, {256, true}, true);
    EXPECT_EQ(std::count(shorter.begin(), shorter.end(), '\n'), 1);
    cells[CellOffset(80, 25) + 1] = 0x17;  // a blank on blue is no plain blank
    const std::string full = ScreenAsText(cells, {256, true}, true);
    EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 25);
}

}  // namespace
}  // namespace vellumark
