/*
 * Lays out two boxed reference charts, character codes with their glyphs and colour codes with
 * their names, then waits for a key before returning. The character chart is driven by a table of
 * runs, the colour chart by the index of each name. Both choose the bar colours before the loops,
 * since their cursor writes carry no colours.
 */
#include "options/code_charts.h"

#include <array>
#include <string>

#include "options/spelling.h"
#include "screens/screen_writes.h"

namespace vellumark {
namespace {

// A run of consecutive codes in one column of the character chart, from `firstRow` down.
struct CodeRun {
    int column;  // the character's column; its code stands three columns further right
    int firstRow;
    int firstCode;
    int lastCode;
};

// The runs stack without gaps: within a column each starts on the row after the one above it ends,
// and none passes row 20, as row 21 holds the typing hint. Codes 173 to 184 from row 9, for
// instance, end on row 9 + 11 = 20.
constexpr std::array<CodeRun, 17> CharacterChartRuns{{
    {12, 6, 1, 6},
    {12, 12, 9, 9},
    {12, 13, 11, 11},
    {12, 14, 12, 12},
    {12, 15, 14, 19},
    {20, 6, 20, 26},
    {20, 13, 28, 31},
    {20, 17, 127, 127},
    {20, 18, 155, 157},
    {29, 6, 168, 170},
    {29, 9, 173, 184},
    {38, 6, 185, 199},
    {47, 6, 200, 214},
    {56, 6, 215, 223},
    {56, 15, 239, 244},
    {65, 6, 245, 250},
    {65, 12, 254, 254},
}};

constexpr std::array<std::string_view, 16> ColourNames{
    "Black",     "Blue",          "Green",     "Cyan",       "Red",         "Magenta",
    "Brown",     "Light grey",    "Dark grey", "Light blue", "Light green", "Light cyan",
    "Light red", "Light Magenta", "Yellow",    "White",
};

void WriteCodeAtCursor(Console& console, int column, int row, int code) {
    console.MoveCursor(column, row);
    console.WriteAtCursor(std::to_string(code));
}

// Any key pressed while the chart is shown closes it; keys typed before are dropped.
void WaitToClose(Console& console) {
    console.WaitForKey();
    console.BeepSelect();
}

}  // namespace

void ShowCharacterChart(Console& console, const Settings& settings) {
    const ColourPair& bar = settings.BarLinesColours;
    console.DrawBox(9, 4, 65, 19, bar.foreground, bar.background);
    UseTextColours(console, bar);
    WriteInBarColours(console, settings, 12, 5, "Character codes   <ANY KEY> to exit");
    WriteHotKey(console, settings, 31, 5, "ANY KEY");
    WriteInBarColours(console, settings, 12, 21,
                      "Type character code on keypad keys while depressing <Alt>");
    WriteHotKey(console, settings, 65, 21, "Alt");
    for (const CodeRun& run : CharacterChartRuns) {
        for (int code = run.firstCode; code <= run.lastCode; ++code) {
            const int row = run.firstRow + (code - run.firstCode);
            const char glyph = static_cast<char>(code);
            console.MoveCursor(run.column, row);
            // The length is given as 1 because a lone char has no terminating zero.
            console.WriteAtCursor(std::string_view(&glyph, 1));
            WriteCodeAtCursor(console, run.column + 3, row, code);
        }
    }
    WaitToClose(console);
}

void ShowColourChart(Console& console, const Settings& settings) {
    const ColourPair& bar = settings.BarLinesColours;
    console.DrawBox(21, 8, 39, 11, bar.foreground, bar.background);
    UseTextColours(console, bar);
    WriteInBarColours(console, settings, 24, 9,
                      Spelled("Colour codes   <ANY KEY> to exit", settings));
    // The hot key has to cover the words inside the brackets: column 24 + 16 = 40 in the English
    // spelling, one less when Colour loses its u.
    WriteHotKey(console, settings, settings.EnglishSpelling == 1 ? 40 : 39, 9, "ANY KEY");
    for (int code = 0; code < 16; ++code) {
        // Codes 0 to 7 fill rows 10 to 17 on the left, 8 to 15 the same rows on the right: code 11
        // goes to row 13, name at column 40, number at 55.
        const int row = 10 + code % 8;
        const bool secondColumn = code >= 8;
        WriteInBarColours(console, settings, secondColumn ? 40 : 24, row,
                          Spelled(ColourNames[static_cast<std::size_t>(code)], settings));
        WriteCodeAtCursor(console, secondColumn ? 55 : 36, row, code);
    }
    WaitToClose(console);
}

}  // namespace vellumark
