/*
 * Paints the menu screen into a test console and compares characters and attribute bytes with the
 * values expected for each setting. A case builds a PaintedMenu, changes its settings if it needs
 * to, calls Paint and only then reads cells back, since Paint takes the settings as they stand at
 * the call. Columns and rows count from 1 on a screen of 80 by 25. Some cases also read Store4, a
 * saved copy of the background, next to the visible screen.
 */
#include "screens/menu_screen.h"

#include "menu_fixture.h"

namespace vellumark::testing {
namespace {

// The low four bits are the text colour, 7, and the bits above them the background, 0.
constexpr std::uint8_t LightGreyOnBlack = 0x07;

struct PaintedMenu : MenuReader {
    explicit PaintedMenu(int itemCount = 20) : MenuReader(itemCount) {}
    void Paint() { PaintMenuScreen(reader.console, reader.settings); }
    const ScreenImage& Store4() { return console().Store(StoreId::Store4); }
};

TEST(MenuScreen, PatternAndBorderFillRows3To23) {
    PaintedMenu t;
    t.Paint();
    const std::uint8_t pattern = Attribute(t.reader.settings.PatternColours);
    const std::uint8_t border = Attribute(t.reader.settings.TextBorderColours);
    // Columns 1 and 80 belong to the border, so 78 characters from index 1 of the full line are
    // compared; column 2 of row 5 therefore holds B1, the second of the pair.
    EXPECT_EQ(t.TextAt(2, 5, 78), PatternLine("\xB0\xB1").substr(1, 78));  // odd rows: odd pattern
    EXPECT_EQ(t.TextAt(2, 4, 78), PatternLine("\xB1\xB0").substr(1, 78));
    EXPECT_EQ(t.AttributeAt(40, 12), pattern);
    struct Cell {
        int column, row;
        std::uint8_t character;
    };
    // Code page 437 line characters: 218, 191, 192 and 217 are the corners, 179 the upright and
    // 196 the level line. The last four cells lie right beside a corner.
    for (const Cell c : {Cell{1, 3, 218}, Cell{80, 3, 191}, Cell{1, 23, 192}, Cell{80, 23, 217},
                         Cell{1, 4, 179}, Cell{80, 22, 179}, Cell{2, 3, 196}, Cell{79, 23, 196}}) {
        EXPECT_EQ(t.console().CharAt(c.column, c.row), c.character) << c.column << "," << c.row;
        EXPECT_EQ(t.AttributeAt(c.column, c.row), border) << c.column << "," << c.row;
    }

    // Without a border the pattern runs through columns 1 and 80. An even row starts with B1, so
    // its even columns, 80 among them, hold B0; on odd rows column 80 holds B1.
    PaintedMenu off;
    off.reader.settings.TextBorderOn = 0;
    off.Paint();
    EXPECT_EQ(off.TextAt(1, 3, 2), "\xB0\xB1");
    EXPECT_EQ(off.TextAt(79, 23, 2), "\xB0\xB1");
    EXPECT_EQ(off.TextAt(1, 4, 1), "\xB1");
    EXPECT_EQ(off.TextAt(80, 22, 1), "\xB0");
    EXPECT_EQ(off.AttributeAt(1, 3), pattern);
}

TEST(MenuScreen, Lines1And25ByPatternSetting) {
    PaintedMenu pattern;  // 1: the odd pattern under title and footer
    pattern.Paint();
    // These colours also serve for the two menus below, which change only PatternOnLines1And25 and
    // so have the same ones.
    const Settings& s = pattern.reader.settings;
    EXPECT_EQ(pattern.TextAt(1, 1, 2), "\xB0\xB1");
    EXPECT_EQ(pattern.TextAt(79, 25, 2), "\xB0\xB1");
    EXPECT_EQ(pattern.AttributeAt(80, 25), Attribute(s.PatternColours));
    EXPECT_EQ(pattern.TextAt(33, 1, 15), "Test Collection");
    EXPECT_EQ(pattern.AttributeAt(33, 1), Attribute(s.Line1Colours));

    PaintedMenu blankLines;  // 0: both rows in the line 1 colours, the footer in its own
    blankLines.reader.settings.PatternOnLines1And25 = 0;
    blankLines.Paint();
    EXPECT_EQ(blankLines.TextAt(1, 25, 3), "   ");
    EXPECT_EQ(blankLines.AttributeAt(1, 25), Attribute(s.Line1Colours));
    EXPECT_EQ(blankLines.AttributeAt(80, 1), Attribute(s.Line1Colours));
    EXPECT_EQ(blankLines.TextAt(25, 25, 31), "Menu footer (c) 2026 Test House");
    EXPECT_EQ(blankLines.AttributeAt(25, 25), Attribute(s.Line25Colours));
    EXPECT_EQ(blankLines.AttributeAt(24, 25), Attribute(s.Line1Colours));

    PaintedMenu cleared;  // any other value: the rows stay as cleared
    cleared.reader.settings.PatternOnLines1And25 = 2;
    cleared.Paint();
    EXPECT_EQ(cleared.TextAt(1, 1, 3), "   ");
    EXPECT_EQ(cleared.AttributeAt(1, 1), LightGreyOnBlack);
    EXPECT_EQ(cleared.AttributeAt(80, 25), LightGreyOnBlack);
    EXPECT_EQ(cleared.AttributeAt(25, 25), Attribute(s.Line25Colours));
}

TEST(MenuScreen, Store4HoldsTheBackgroundWithoutBarsTitleAndFooter) {
    PaintedMenu t;
    t.Paint();
    // Rows 2 and 24 are blank in the copy although the finished screen shows the bars there, so
    // Store4 has to be saved before bars, title and footer are written.
    EXPECT_EQ(ImageText(t.Store4(), 1, 2, 80), std::string(80, ' '));
    EXPECT_EQ(ImageText(t.Store4(), 1, 24, 80), std::string(80, ' '));
    // A cell is two bytes, the character and then its attribute, hence the 1 added to the offset.
    EXPECT_EQ(t.Store4()[CellOffset(40, 2) + 1], LightGreyOnBlack);
    EXPECT_EQ(ImageText(t.Store4(), 1, 1, 80), PatternLine("\xB0\xB1"));
    EXPECT_EQ(ImageText(t.Store4(), 1, 3, 1), "\xDA");
    for (int row = 3; row <= 23; ++row) {
        EXPECT_EQ(ImageText(t.Store4(), 1, row, 80), t.TextAt(1, row, 80)) << row;
    }
}

TEST(MenuScreen, CommandBarWithAndWithoutOptions) {
    PaintedMenu t;
    t.Paint();
    const Settings& s = t.reader.settings;
    const std::uint8_t bar = Attribute(s.BarLinesColours);
    const std::uint8_t hotKey =
        static_cast<std::uint8_t>(s.HotKeyColour + 16 * s.BarLinesColours.background);
    EXPECT_EQ(t.TextAt(1, 2, 80),
              PadTo("  <Esc>   Find   Information   Distribution   Options", 80));
    // Esc is highlighted as a whole, columns 4 to 6, while the four commands have only their first
    // letter highlighted, at 11, 18, 32 and 47.
    for (int column : {4, 5, 6, 11, 18, 32, 47})
        EXPECT_EQ(t.AttributeAt(column, 2), hotKey) << column;
    for (int column : {3, 7, 12, 19, 33, 48, 80})
        EXPECT_EQ(t.AttributeAt(column, 2), bar) << column;

    PaintedMenu none;
    none.reader.settings.OptionsEnabled = 0;
    none.Paint();
    EXPECT_EQ(none.TextAt(1, 2, 80), PadTo("  <Esc>   Find   Information   Distribution", 80));
    EXPECT_EQ(none.AttributeAt(47, 2), bar);
    EXPECT_EQ(none.AttributeAt(32, 2), hotKey);
}

TEST(MenuScreen, HintBarHasFourArrowsAbove17Items) {
    struct Case {
        int items;
        std::string arrows;
        std::vector<std::pair<int, std::string>> hotKeys;
    };
    // 18 and 17 lie on either side of the limit. The two extra arrows push everything after them
    // right by two columns: PgUp starts at 9 with four arrows and at 7 with two.
    const Case cases[] = {
        {18,
         "\x1B\x18\x19\x1A",
         {{3, "\x1B\x18\x19\x1A"},
          {9, "PgUp"},
          {16, "PgDn"},
          {23, "Home"},
          {30, "End"},
          {61, "Enter"}}},
        {17,
         "\x18\x19",
         {{3, "\x18\x19"}, {7, "PgUp"}, {14, "PgDn"}, {21, "Home"}, {28, "End"}, {59, "Enter"}}},
    };
    for (const Case& c : cases) {
        PaintedMenu t(c.items);
        t.Paint();
        const Settings& s = t.reader.settings;
        const std::uint8_t hotKey =
            static_cast<std::uint8_t>(s.HotKeyColour + 16 * s.BarLinesColours.background);
        EXPECT_EQ(
            t.TextAt(1, 24, 80),
            PadTo("  " + c.arrows +
                      " <PgUp> <PgDn> <Home> <End> to move highlighted bar, <Enter> to select",
                  80));
        for (const auto& [column, key] : c.hotKeys) {
            // The first and last character must be highlighted and the cell after them must not,
            // so a highlight of the wrong length fails.
            const int length = static_cast<int>(key.size());
            EXPECT_EQ(t.TextAt(column, 24, length), key) << c.items;
            EXPECT_EQ(t.AttributeAt(column, 24), hotKey) << c.items << " " << key;
            EXPECT_EQ(t.AttributeAt(column + length - 1, 24), hotKey) << c.items << " " << key;
            EXPECT_EQ(t.AttributeAt(column + length, 24), Attribute(s.BarLinesColours))
                << c.items << " " << key;
        }
    }
}

TEST(MenuScreen, TitleAndFooterCentred) {
    struct Case {
        int length;
        int firstColumn;
    };
    // The first column is 40 minus half the length, rounded down: 31 gives 40 - 15 = 25, and 30
    // gives 25 too, which leaves 24 cells on the left and 26 on the right.
    for (const Case c : {Case{30, 25}, Case{31, 25}, Case{79, 1}, Case{1, 40}}) {
        PaintedMenu t;
        t.reader.settings.TitleText = std::string(static_cast<std::size_t>(c.length), 'T');
        t.reader.settings.MenuFooterText = std::string(static_cast<std::size_t>(c.length), 'F');
        t.Paint();
        const int last = c.firstColumn + c.length - 1;
        EXPECT_EQ(t.TextAt(c.firstColumn, 1, c.length), t.reader.settings.TitleText) << c.length;
        EXPECT_EQ(t.TextAt(c.firstColumn, 25, c.length), t.reader.settings.MenuFooterText)
            << c.length;
        const std::string oddLine = PatternLine("\xB0\xB1");
        for (int row : {1, 25}) {
            // Text of 79 characters starts in column 1 and has no cell to its left to compare.
            if (c.firstColumn > 1) {
                EXPECT_EQ(t.TextAt(c.firstColumn - 1, row, 1), oddLine.substr(c.firstColumn - 2, 1))
                    << c.length;
            }
            EXPECT_NE(t.TextAt(last + 1, row, 1), t.TextAt(last, row, 1)) << c.length;
        }
    }

    PaintedMenu empty;
    empty.reader.settings.TitleText.clear();
    empty.Paint();
    EXPECT_EQ(empty.TextAt(1, 1, 80), PatternLine("\xB0\xB1"));
    EXPECT_EQ(empty.AttributeAt(40, 1), Attribute(empty.reader.settings.PatternColours));
}

TEST(MenuScreen, OverlongTitleAndFooterStayOnTheirRows) {
    PaintedMenu t;
    t.reader.settings.TitleText = std::string(80, 'T');
    t.reader.settings.MenuFooterText = std::string(100, 'F');
    t.Paint();
    EXPECT_EQ(t.TextAt(1, 1, 80), std::string(80, 'T'));
    EXPECT_EQ(t.TextAt(1, 25, 79), std::string(79, 'F'));
    EXPECT_EQ(t.TextAt(80, 25, 1), "\xB1");   // the last cell is never written by the cursor
    EXPECT_EQ(t.TextAt(1, 2, 7), "  <Esc>");  // nothing scrolled
}

TEST(MenuScreen, LeavesLine25ColoursAndPaintsTheSameTwice) {
    PaintedMenu t;
    t.Paint();
    EXPECT_EQ(t.console().CurrentTextColours(), Attribute(t.reader.settings.Line25Colours));
    // Copies, not references, because the second Paint writes into the same console.
    const ScreenImage screen = t.console().Screen();
    const ScreenImage store4 = t.Store4();

    // Puts foreign text and colours on row 10; a second Paint that relied on what the first left
    // behind would keep them.
    t.console().WriteAt(1, 10, std::string(80, 'x'), 2, 3);
    t.Paint();
    EXPECT_EQ(t.console().Screen(), screen);
    EXPECT_EQ(t.Store4(), store4);
}

}  // namespace
}  // namespace vellumark::testing
