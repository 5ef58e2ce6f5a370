#include "screens/menu_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "screens/screen_writes.h"

namespace vellumark {
namespace {

constexpr std::string_view CommandBar = "  <Esc>   Find   Information   Distribution   Options";
// The bar without its last word, where the options are not offered.
constexpr std::size_t BarWithoutOptions = CommandBar.find("   Options");

// The words of the command bar and their keys, Options last.
constexpr std::array<MouseArea, 5> CommandBarAreas{{
    WordArea(CommandBar, 2, "<Esc>", "Esc"),
    WordArea(CommandBar, 2, "Find", "F"),
    WordArea(CommandBar, 2, "Information", "I"),
    WordArea(CommandBar, 2, "Distribution", "D"),
    WordArea(CommandBar, 2, "Options", "O"),
}};
constexpr std::string_view HintWords =
    "<PgUp> <PgDn> <Home> <End> to move highlighted bar, <Enter> to select";

// Line-drawing characters of the border.
constexpr char Vertical = '\xB3';
constexpr char Horizontal = '\xC4';
constexpr char TopLeft = '\xDA';
constexpr char TopRight = '\xBF';
constexpr char BottomLeft = '\xC0';
constexpr char BottomRight = '\xD9';

// Arrow characters: left, up, down, right.
constexpr std::string_view FourArrows = "\x1B\x18\x19\x1A";
constexpr std::string_view TwoArrows = "\x18\x19";

void PutBorderCell(Console& console, int column, int row, char character) {
    console.MoveCursor(column, row);
    console.WriteAtCursor(std::string_view(&character, 1));
}

void DrawTextBorder(Console& console, const Settings& settings) {
    UseTextColours(console, settings.TextBorderColours);
    for (int row = 4; row <= 22; ++row) {
        PutBorderCell(console, 1, row, Vertical);
        PutBorderCell(console, 80, row, Vertical);
    }
    const std::string line(78, Horizontal);
    for (int row : {3, 23}) {
        console.MoveCursor(2, row);
        console.WriteAtCursor(line);
    }
    PutBorderCell(console, 1, 3, TopLeft);
    PutBorderCell(console, 80, 3, TopRight);
    PutBorderCell(console, 1, 23, BottomLeft);
    PutBorderCell(console, 80, 23, BottomRight);
}

void WriteCommandBar(Console& console, const Settings& settings) {
    UseTextColours(console, settings.BarLinesColours);
    console.MoveCursor(1, 2);
    const std::size_t length = settings.OptionsEnabled == 1 ? CommandBar.size() : BarWithoutOptions;
    console.WriteAtCursor(PadTo(CommandBar.substr(0, length), 80));
    if (settings.OptionsEnabled == 1) WriteHotKey(console, settings, 47, 2, "O");
}

// The hint on line 24, written at the cursor, which stands at column 1 of that row, in
// the bar colours that the command bar left.
void WriteHintBar(Console& console, const Settings& settings) {
    const bool acrossToo = settings.ItemCount > 17;
    const std::string_view arrows = acrossToo ? FourArrows : TwoArrows;
    console.WriteAtCursor(PadTo("  " + std::string(arrows) + " " + std::string(HintWords), 80));

    // Both hints differ only by the two extra arrows, which shift the key names.
    const int shift = acrossToo ? 2 : 0;
    WriteHotKey(console, settings, 3, 24, arrows);
    WriteHotKey(console, settings, 7 + shift, 24, "PgUp");
    WriteHotKey(console, settings, 14 + shift, 24, "PgDn");
    WriteHotKey(console, settings, 21 + shift, 24, "Home");
    WriteHotKey(console, settings, 28 + shift, 24, "End");
    WriteHotKey(console, settings, 59 + shift, 24, "Enter");
}

// Centres a text on its row by a cursor write. A text too long to centre starts at
// column 1 and is cut at `lastColumn`, so that it never leaves its row (on row 25 the
// last cell is never written, since a cursor write there scrolls the screen).
void WriteCentred(Console& console, int row, const std::string& text, int lastColumn) {
    if (text.size() <= 79) {
        console.MoveCursor(40 - static_cast<int>(text.size()) / 2, row);
        console.WriteAtCursor(text);
    } else {
        console.MoveCursor(1, row);
        console.WriteAtCursor(std::string_view(text).substr(0, lastColumn));
    }
}

}  // namespace

std::span<const MouseArea> MenuCommandBarAreas(const Settings& settings) {
    return std::span(CommandBarAreas).first(settings.OptionsEnabled == 1 ? 5 : 4);
}

void PaintMenuScreen(Console& console, const Settings& settings) {
    console.SetTextColour(7);
    console.SetTextBackground(0);
    console.ClearScreen();

    const std::string oddLine = PatternLine(settings.OddLinePattern);
    const std::string evenLine = PatternLine(settings.EvenLinePattern);
    const ColourPair pattern = settings.PatternColours;
    for (int row = 3; row <= 23; ++row) {
        console.WriteAt(1, row, row % 2 == 1 ? oddLine : evenLine, pattern.foreground,
                        pattern.background);
    }
    if (settings.PatternOnLines1And25 == 1) {
        for (int row : {1, 25})
            console.WriteAt(1, row, oddLine, pattern.foreground, pattern.background);
    }
    if (settings.TextBorderOn == 1) DrawTextBorder(console, settings);
    if (settings.PatternOnLines1And25 == 0) {
        const std::string blanks(80, ' ');
        for (int row : {1, 25}) {
            console.WriteAt(1, row, blanks, settings.Line1Colours.foreground,
                            settings.Line1Colours.background);
        }
    }
    console.SaveScreen(StoreId::Store4);

    WriteCommandBar(console, settings);
    console.MoveCursor(1, 24);
    WriteHotKey(console, settings, 4, 2, "Esc");
    WriteHotKey(console, settings, 11, 2, "F");
    WriteHotKey(console, settings, 18, 2, "I");
    WriteHotKey(console, settings, 32, 2, "D");
    WriteHintBar(console, settings);

    UseTextColours(console, settings.Line1Colours);
    WriteCentred(console, 1, settings.TitleText, 80);
    UseTextColours(console, settings.Line25Colours);
    WriteCentred(console, 25, settings.MenuFooterText, 79);
}

}  // namespace vellumark
