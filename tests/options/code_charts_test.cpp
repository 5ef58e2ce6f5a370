/*
 * Calls the character chart and the colour chart with scripted keys and compares the screen they
 * leave with the expected layout. Keys are queued before the chart is called, since it waits for
 * one and a script that runs out throws ScriptEnded. A chart stays on the screen when it closes,
 * so text, colours and tones are checked afterwards. Columns and rows count from 1.
 */
#include "options/code_charts.h"

#include <vector>

#include "options_fixture.h"

namespace vellumark::testing {
namespace {

// The codes of each column of the character chart, top to bottom from row 6.
struct ChartColumn {
    int column;
    std::vector<int> codes;
};

// Expands runs of codes, both ends included, in the order given: {{9, 9}, {11, 12}} becomes 9, 11,
// 12. The order matters, because a code's position in the result decides the row it is looked for
// on.
std::vector<int> Codes(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> codes;
    for (const auto& [first, last] : runs) {
        for (int code = first; code <= last; ++code) codes.push_back(code);
    }
    return codes;
}

TEST(CodeCharts, CharacterChartListsTheCodesThatCannotBeTyped) {
    const std::vector<ChartColumn> columns{
        {12, Codes({{1, 6}, {9, 9}, {11, 12}, {14, 19}})},
        {20, Codes({{20, 26}, {28, 31}, {127, 127}, {155, 157}})},
        {29, Codes({{168, 170}, {173, 184}})},
        {38, Codes({{185, 199}})},
        {47, Codes({{200, 214}})},
        {56, Codes({{215, 223}, {239, 244}})},
        {65, Codes({{245, 250}, {254, 254}})},
    };
    ScreenImage english{};
    // English runs first because its screen is kept as the reference for the American pass; the
    // other way round the comparison would use an image nothing had filled yet.
    for (int spelling : {1, 0}) {
        SCOPED_TRACE(spelling);
        OptionsReader t({{42, std::to_string(spelling)}});
        t.terminal.Type("x");
        // Store3 gets the menu screen beforehand, so a chart that saved its own screen there would
        // fail the comparison further down.
        t.console().SaveScreen(StoreId::Store3);
        ShowCharacterChart(t.console(), t.reader.settings);
        EXPECT_TRUE(t.terminal.ScriptDone());
        EXPECT_EQ(t.tones.tones, (std::vector<std::pair<int, int>>{{1200, 50}}));
        // The box fills columns 9..73 of rows 4..22.
        EXPECT_EQ(t.TextAt(9, 4, 65), " \xDA" + std::string(61, '\xC4') + "\xBF ");
        EXPECT_EQ(t.TextAt(9, 22, 65), " \xC0" + std::string(61, '\xC4') + "\xD9 ");
        EXPECT_EQ(t.TextAt(9, 5, 38), " \xB3 Character codes   <ANY KEY> to exit");
        EXPECT_EQ(t.AttributeAt(30, 5), BarAttribute);
        // Only the words ANY KEY have the hot key colour. The title starts at column 12, which
        // puts < at 30, the seven characters at 31 to 37 and > at 38.
        for (int column = 31; column <= 37; ++column) {
            EXPECT_EQ(t.AttributeAt(column, 5), HotKeyAttribute);
        }
        EXPECT_EQ(t.AttributeAt(38, 5), BarAttribute);
        EXPECT_EQ(t.TextAt(12, 21, 57),
                  "Type character code on keypad keys while depressing <Alt>");
        EXPECT_EQ(t.AttributeAt(64, 21), BarAttribute);
        for (int column = 65; column <= 67; ++column) {
            EXPECT_EQ(t.AttributeAt(column, 21), HotKeyAttribute);
        }
        int entries = 0;
        for (const ChartColumn& c : columns) {
            for (std::size_t i = 0; i < c.codes.size(); ++i) {
                const int row = 6 + static_cast<int>(i);
                const std::string code = std::to_string(c.codes[i]);
                EXPECT_EQ(t.console().CharAt(c.column, row), c.codes[i]) << code;
                // The code starts three columns right of its character, after two blanks. The
                // closing blank catches digits left over behind the number.
                EXPECT_EQ(t.TextAt(c.column + 1, row, 2 + static_cast<int>(code.size()) + 1),
                          "  " + code + " ");
                EXPECT_EQ(t.AttributeAt(c.column, row), BarAttribute);
                EXPECT_EQ(t.AttributeAt(c.column + 3, row), BarAttribute);
                ++entries;
            }
        }
        EXPECT_EQ(entries, 97);
        // Code 11 is the eighth of its column, after 1 to 6 and 9, hence row 6 + 7 = 13.
        EXPECT_EQ(t.TextAt(12, 13, 4), "\x0B  1");                    // 11, code column 15
        EXPECT_EQ(t.console().Store(StoreId::Store3), t.menuScreen);  // no store touched
        if (spelling == 1) {
            english = t.console().Screen();
        } else {
            EXPECT_EQ(t.console().Screen(), english);  // the same in both wordings
        }
    }
}

TEST(CodeCharts, ColourChartNamesTheSixteenCodesInEitherWording) {
    // Titles are 32 characters, so the shorter American one also proves its last cell blank.
    // anyKeyColumn is where ANY KEY begins: 24 + 16 = 40 in English, one less in American. A
    // spelling of 2 counts as American, just as 0 does.
    struct Case {
        int spelling;
        const char* title;
        int anyKeyColumn;
        const char* grey7;
        const char* grey8;
    };
    for (const Case& c :
         {Case{1, "Colour codes   <ANY KEY> to exit", 40, "Light grey", "Dark grey"},
          Case{0, "Color codes   <ANY KEY> to exit ", 39, "Light gray", "Dark gray"},
          Case{2, "Color codes   <ANY KEY> to exit ", 39, "Light gray", "Dark gray"}}) {
        SCOPED_TRACE(c.spelling);
        OptionsReader t({{42, std::to_string(c.spelling)}});
        t.terminal.Type("Esc");
        ShowColourChart(t.console(), t.reader.settings);
        EXPECT_EQ(t.TextAt(21, 8, 39), " \xDA" + std::string(35, '\xC4') + "\xBF ");
        EXPECT_EQ(t.TextAt(21, 18, 39), " \xC0" + std::string(35, '\xC4') + "\xD9 ");
        EXPECT_EQ(t.TextAt(24, 9, 32), c.title);
        EXPECT_EQ(t.AttributeAt(c.anyKeyColumn - 1, 9), BarAttribute);
        EXPECT_EQ(t.AttributeAt(c.anyKeyColumn, 9), HotKeyAttribute);
        EXPECT_EQ(t.AttributeAt(c.anyKeyColumn + 6, 9), HotKeyAttribute);
        EXPECT_EQ(t.AttributeAt(c.anyKeyColumn + 7, 9), BarAttribute);
        const std::vector<std::string> names{
            "Black",     "Blue",          "Green",  "Cyan",       "Red",         "Magenta",
            "Brown",     c.grey7,         c.grey8,  "Light blue", "Light green", "Light cyan",
            "Light red", "Light Magenta", "Yellow", "White"};
        for (int code = 0; code < 16; ++code) {
            // Codes 0 to 7 fill the left half and 8 to 15 the right, both from row 10: code 13 is
            // on row 10 + 5 = 15, its name at column 40 and its number at 55.
            const int row = 10 + code % 8;
            const int nameColumn = code < 8 ? 24 : 40;
            const int codeColumn = code < 8 ? 36 : 55;
            const std::string& name = names[static_cast<std::size_t>(code)];
            EXPECT_EQ(t.TextAt(nameColumn, row, static_cast<int>(name.size()) + 1), name + " ");
            const std::string number = std::to_string(code);
            EXPECT_EQ(t.TextAt(codeColumn, row, static_cast<int>(number.size()) + 1), number + " ");
            EXPECT_EQ(t.AttributeAt(nameColumn, row), BarAttribute);
            EXPECT_EQ(t.AttributeAt(codeColumn, row), BarAttribute);
        }
        EXPECT_EQ(t.tones.Selects(), 1);
    }
}

// The mark ^ makes a key one typed ahead, already waiting when the chart comes up. The chart drops
// such keys and waits on until the script runs out; ScriptDone shows that both were taken.
TEST(CodeCharts, OnlyAKeyPressedWhileTheChartIsShownClosesIt) {
    OptionsReader ahead;
    ahead.terminal.Type("^a ^Esc");
    EXPECT_THROW(ShowColourChart(ahead.console(), ahead.reader.settings), ScriptEnded);
    EXPECT_TRUE(ahead.terminal.ScriptDone());

    // An extended key is read whole: the next key read is the one after it.
    OptionsReader extended;
    extended.terminal.Type("F1 x");
    ShowCharacterChart(extended.console(), extended.reader.settings);
    EXPECT_EQ(extended.console().ReadKeyName(), "X");
}

}  // namespace
}  // namespace vellumark::testing
