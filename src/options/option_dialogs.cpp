/*
 * Lets the reader change colours, background pattern and text border in boxes drawn over the menu
 * screen. Each dialog draws its rows, then edits them in order into a copy of the settings; Esc
 * drops the copy, so the settings in force and MENU.DAT stay as they were. Once the last answer is
 * in, the copy replaces the settings, is saved, and the menu is repainted in it. Store2 must hold
 * the menu screen when a dialog starts, and Store3 is overwritten whenever F1 shows a chart.
 * CancelFlag carries Esc out of the field editors and is cleared again here.
 */
#include "options/option_dialogs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "options/code_charts.h"
#include "options/field_editors.h"
#include "options/spelling.h"
#include "screens/menu_grid.h"
#include "screens/menu_screen.h"
#include "screens/screen_writes.h"
#include "screens/settings_screens.h"

namespace vellumark {
namespace {

// Colour codes and patterns are both edited in two cells, so a typed colour code runs from 0 to
// 99; ShowValue blanks the same two cells.
constexpr int FieldLength = 2;

// Where a dialog stands: its line-24 text (English wording), its box, the row of the
// divider above the hint, and the columns of its labels and values.
struct DialogFrame {
    std::string_view line24;
    int column;
    int row;
    int width;
    int height;
    int dividerRow;
    int labelColumn;
    int valueColumn;
    int hintRow;
};

// The settings byte a colour field edits, in any Settings record.
using CodeField = std::uint8_t& (*)(Settings&);

// The member is a template argument, so each colour pair gets a plain function that fits CodeField
// and can stand in a constexpr table.
template <ColourPair Settings::*Pair>
std::uint8_t& Foreground(Settings& settings) {
    return (settings.*Pair).foreground;
}
template <ColourPair Settings::*Pair>
std::uint8_t& Background(Settings& settings) {
    return (settings.*Pair).background;
}
std::uint8_t& HotKey(Settings& settings) {
    return settings.HotKeyColour;
}

// One row of a colour dialog. Its function serves twice: on reader.settings it gives the value in
// force, on the pending copy the byte to change.
struct ColourField {
    int row;
    std::string_view label;  // English wording
    CodeField code;
};

// The menu screen back without the drop-down, the dialog's line-24 text, its box and
// the divider that joins the two sides of the frame above the hint.
void DrawDialog(Reader& reader, const DialogFrame& frame) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const ColourPair& bar = settings.BarLinesColours;
    console.RestoreScreen(StoreId::Store2);
    WriteHotKey(console, settings, 1, 24, PadTo(Spelled(frame.line24, settings), 80));
    console.DrawBox(frame.column, frame.row, frame.width, frame.height, bar.foreground,
                    bar.background);
    // The divider starts and ends one column inside the box, hence two end pieces and width - 4
    // dashes: a box of width 48 at column 17 gets 46 characters, from column 18 to 63.
    const std::string divider =
        '\xC3' + std::string(static_cast<std::size_t>(frame.width - 4), '\xC4') + '\xB4';
    WriteHotKey(console, settings, frame.column + 1, frame.dividerRow, divider);
}

void WriteLabel(Reader& reader, const DialogFrame& frame, int row, std::string_view label) {
    WriteInBarColours(reader.console, reader.settings, frame.labelColumn, row,
                      Spelled(label, reader.settings));
}

// "<F1> to show colour codes" on the hint row, with F1 as a hot key. A fixed-width hint
// covers a longer one written there before.
void WriteColourHint(Reader& reader, const DialogFrame& frame, std::size_t width = 0) {
    const std::string hint = Spelled("<F1> to show colour codes", reader.settings);
    WriteInBarColours(reader.console, reader.settings, frame.labelColumn, frame.hintRow,
                      width == 0 ? hint : PadTo(hint, width));
    WriteHotKey(reader.console, reader.settings, frame.labelColumn + 1, frame.hintRow, "F1");
}

// The two blanks go first, so that a one-character value leaves no old character behind it.
void ShowValue(Reader& reader, const DialogFrame& frame, int row, std::string_view value) {
    const ColourPair& field = reader.settings.BarHighlightColours;
    reader.console.WriteAt(frame.valueColumn, row, "  ", field.foreground, field.background);
    reader.console.WriteAt(frame.valueColumn, row, value, field.foreground, field.background);
}

// The labels of colour fields and their present values.
void ShowColourFields(Reader& reader, const DialogFrame& frame,
                      std::span<const ColourField> fields) {
    for (const ColourField& field : fields) WriteLabel(reader, frame, field.row, field.label);
    for (const ColourField& field : fields) {
        ShowValue(reader, frame, field.row, std::to_string(field.code(reader.settings)));
    }
}

// A cancelled field: the flag is cleared again and the dialog gives up.
bool Cancelled(Reader& reader) {
    // Testing also resets the flag, so call this once after each edit and keep the result: a
    // second call would report that nothing was cancelled.
    if (reader.CancelFlag == 0) return false;
    reader.CancelFlag = 0;
    return true;
}

// Edits the colour fields in order into `pending`; false when the reader pressed Esc.
bool EditColours(Reader& reader, const DialogFrame& frame, std::span<const ColourField> fields,
                 Settings& pending) {
    for (const ColourField& field : fields) {
        // The value in force comes from reader.settings, which stays untouched here; the editor
        // hands it back when Enter is pressed on an empty entry.
        const std::uint8_t code =
            EditColourCode(reader.console, reader.settings, frame.valueColumn, field.row,
                           FieldLength, field.code(reader.settings), reader.CancelFlag);
        // Fields confirmed before an Esc are already in `pending`, so on false the caller has to
        // discard the whole copy.
        if (Cancelled(reader)) return false;
        field.code(pending) = code;
    }
    return true;
}

// A Y/N question with the cursor at (column, row); F1 shows `chart`. Nothing at Esc.
std::optional<bool> AskYesNo(Reader& reader, int column, int row,
                             void (*chart)(Console&, const Settings&)) {
    Console& console = reader.console;
    console.MoveCursor(column, row);
    console.ShowCursor();
    for (;;) {
        const std::string name = console.ReadKeyName();
        // N is an answer as much as Y, so callers must first test whether there is a value at all.
        // Enter has no default here and beeps as an invalid key.
        if (name == "Y" || name == "N" || name == "Esc") {
            console.BeepSelect();
            console.HideCursor();
            if (name == "Esc") return std::nullopt;
            return name == "Y";
        }
        if (name == "F1") {
            console.BeepSelect();
            console.HideCursor();
            console.SaveScreen(StoreId::Store3);
            chart(console, reader.settings);
            console.RestoreScreen(StoreId::Store3);
            // The chart moved the cursor with its own writes, so it goes back to the question
            // before it is shown.
            console.MoveCursor(column, row);
            console.ShowCursor();
        } else {
            console.BeepInvalid();
        }
    }
}

// The confirmed values go into the settings and MENU.DAT, and the menu screen is
// painted afresh in them; Store2 keeps it for the caller's restore.
void StoreAndRepaint(Reader& reader, const Settings& pending) {
    Console& console = reader.console;
    // The settings change first, because the saving and painting below read them from the reader.
    reader.settings = pending;
    SaveSettings(reader.settingsPath, reader.settings, reader.menuItems, console);
    console.ClearScreen();
    PaintMenuScreen(console, reader.settings);
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
    // This comes last, once the highlight is painted: without it the caller's restore would bring
    // back the menu in its old colours.
    console.SaveScreen(StoreId::Store2);
}

// A dialog of colour fields only.
void RunColourDialog(Reader& reader, const DialogFrame& frame,
                     std::span<const ColourField> fields) {
    DrawDialog(reader, frame);
    ShowColourFields(reader, frame, fields);
    WriteColourHint(reader, frame);
    // Edits go into a copy, so the dialog keeps its present colours while codes are typed, and Esc
    // leaves nothing to undo.
    Settings pending = reader.settings;
    if (EditColours(reader, frame, fields, pending)) StoreAndRepaint(reader, pending);
}

// The height is the number of fields plus 4, for the top edge, divider, hint and bottom edge. Here
// four fields on rows 10 to 13 give 8, with the divider on 14 and the hint on 15. Another field in
// the table means moving height, dividerRow and hintRow with it.
constexpr DialogFrame MenuColourFrame{
    "  Change colour of menu items and highlighted bar", 17, 9, 48, 8, 14, 20, 60, 15};
constexpr std::array<ColourField, 4> MenuColourFields{{
    {10, "Foreground colour code menu items", Foreground<&Settings::MenuItemColours>},
    {11, "Background colour code menu items", Background<&Settings::MenuItemColours>},
    {12, "Foreground colour code highlighted bar", Foreground<&Settings::HighlightBarColours>},
    {13, "Background colour code highlighted bar", Background<&Settings::HighlightBarColours>},
}};

constexpr DialogFrame TextColourFrame{
    "  Change text colour and highlights", 16, 7, 50, 12, 16, 19, 61, 17};
constexpr std::array<ColourField, 8> TextColourFields{{
    {8, "Foreground colour code text body", Foreground<&Settings::TextBodyColours>},
    {9, "Background colour code text body", Background<&Settings::TextBodyColours>},
    {10, "Foreground colour code title", Foreground<&Settings::TitleColours>},
    {11, "Background colour code title", Background<&Settings::TitleColours>},
    {12, "Foreground colour code highlighted lines",
     Foreground<&Settings::HighlightedLinesColours>},
    {13, "Background colour code highlighted lines",
     Background<&Settings::HighlightedLinesColours>},
    {14, "Foreground colour code found text", Foreground<&Settings::FoundTextColours>},
    {15, "Background colour code found text", Background<&Settings::FoundTextColours>},
}};

constexpr DialogFrame Lines1And25Frame{
    "  Change colour of lines 1 and 25", 21, 9, 40, 8, 14, 24, 56, 15};
constexpr std::array<ColourField, 4> Lines1And25Fields{{
    {10, "Foreground colour code line 1", Foreground<&Settings::Line1Colours>},
    {11, "Background colour code line 1", Background<&Settings::Line1Colours>},
    {12, "Foreground colour code line 25", Foreground<&Settings::Line25Colours>},
    {13, "Background colour code line 25", Background<&Settings::Line25Colours>},
}};

constexpr DialogFrame Lines2And24Frame{
    "  Change colour of lines 2 and 24", 15, 9, 53, 9, 15, 18, 63, 16};
// The dialogs themselves are drawn in these colours, yet the open box does not change while they
// are edited; the new ones show from the repaint on.
constexpr std::array<ColourField, 5> Lines2And24Fields{{
    {10, "Foreground colour code lines 2/24", Foreground<&Settings::BarLinesColours>},
    {11, "Background colour code lines 2/24", Background<&Settings::BarLinesColours>},
    {12, "Colour code highlighted characters", HotKey},
    {13, "Foreground colour code lines 2/24 highlight", Foreground<&Settings::BarHighlightColours>},
    {14, "Background colour code lines 2/24 highlight", Background<&Settings::BarHighlightColours>},
}};

constexpr DialogFrame PatternFrame{
    "  Change background pattern and colour", 23, 9, 34, 9, 15, 26, 52, 16};
constexpr int OddPatternRow = 10;
constexpr int EvenPatternRow = 11;
constexpr int IncludeLinesRow = 12;
constexpr std::array<ColourField, 2> PatternColourFields{{
    {13, "Foreground colour code", Foreground<&Settings::PatternColours>},
    {14, "Background colour code", Background<&Settings::PatternColours>},
}};
// The colour hint replaces the longer character hint; both are this wide.
constexpr std::size_t PatternHintWidth = 28;

// The question takes row 11, so this box starts one row higher and is one row taller than the one
// without it; both end on row 16 and share the rows of the colour fields.
constexpr DialogFrame BorderFrameWithQuestion{
    "  Change text border", 18, 10, 44, 7, 14, 21, 57, 15};
constexpr DialogFrame BorderFrame{"  Change text border", 18, 11, 44, 6, 14, 21, 57, 15};
constexpr int DeleteBorderRow = 11;
constexpr std::array<ColourField, 2> BorderColourFields{{
    {12, "Foreground colour code text border", Foreground<&Settings::TextBorderColours>},
    {13, "Background colour code text border", Background<&Settings::TextBorderColours>},
}};

// A pattern field edited into `pattern`; false when the reader pressed Esc.
bool EditPattern(Reader& reader, int row, const std::string& current, std::string& pattern) {
    pattern = EditPatternChars(reader.console, reader.settings, PatternFrame.valueColumn, row,
                               FieldLength, current, reader.CancelFlag);
    return !Cancelled(reader);
}

}  // namespace

void MenuColourDialog(Reader& reader) {
    RunColourDialog(reader, MenuColourFrame, MenuColourFields);
}

void TextColourDialog(Reader& reader) {
    RunColourDialog(reader, TextColourFrame, TextColourFields);
}

void Lines1And25Dialog(Reader& reader) {
    RunColourDialog(reader, Lines1And25Frame, Lines1And25Fields);
}

void Lines2And24Dialog(Reader& reader) {
    RunColourDialog(reader, Lines2And24Frame, Lines2And24Fields);
}

void PatternDialog(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const DialogFrame& frame = PatternFrame;
    DrawDialog(reader, frame);
    WriteLabel(reader, frame, OddPatternRow, "Pattern for odd lines");
    WriteLabel(reader, frame, EvenPatternRow, "Pattern for even lines");
    WriteLabel(reader, frame, IncludeLinesRow, "Include lines 1/25?");
    // Y/N takes columns 51 to 53, and the cursor of the question waits right behind it at 54.
    WriteHotKey(console, settings, 51, IncludeLinesRow, "Y/N");
    ShowColourFields(reader, frame, PatternColourFields);
    WriteInBarColours(console, settings, frame.labelColumn, frame.hintRow,
                      "<F1> to show character codes");
    WriteHotKey(console, settings, frame.labelColumn + 1, frame.hintRow, "F1");
    ShowValue(reader, frame, OddPatternRow, settings.OddLinePattern);
    ShowValue(reader, frame, EvenPatternRow, settings.EvenLinePattern);

    Settings pending = settings;
    // The editor for even lines opens only after the odd pattern is confirmed, since || stops at
    // the first Esc.
    if (!EditPattern(reader, OddPatternRow, settings.OddLinePattern, pending.OddLinePattern) ||
        !EditPattern(reader, EvenPatternRow, settings.EvenLinePattern, pending.EvenLinePattern)) {
        return;
    }
    const std::optional<bool> include = AskYesNo(reader, 54, IncludeLinesRow, ShowCharacterChart);
    // Only Esc ends the dialog here; N goes on and is stored as 0.
    if (!include) return;
    pending.PatternOnLines1And25 = *include ? 1 : 0;
    // F1 shows the colour chart from here on, so the hint changes: its 25 characters in the
    // English spelling get 3 blanks, which cover the end of the character hint.
    WriteColourHint(reader, frame, PatternHintWidth);
    if (EditColours(reader, frame, PatternColourFields, pending)) StoreAndRepaint(reader, pending);
}

void TextBorderDialog(Reader& reader) {
    // A value other than 1 counts as no border: the question is then left out and the dialog goes
    // straight to the colours.
    const bool borderOn = reader.settings.TextBorderOn == 1;
    const DialogFrame& frame = borderOn ? BorderFrameWithQuestion : BorderFrame;
    DrawDialog(reader, frame);
    if (borderOn) {
        WriteLabel(reader, frame, DeleteBorderRow, "Delete text border?");
        WriteHotKey(reader.console, reader.settings, 56, DeleteBorderRow, "Y/N");
    }
    ShowColourFields(reader, frame, BorderColourFields);
    WriteColourHint(reader, frame);

    Settings pending = reader.settings;
    if (borderOn) {
        const std::optional<bool> remove = AskYesNo(reader, 59, DeleteBorderRow, ShowColourChart);
        if (!remove) return;
        if (*remove) {
            // The border goes at once; its colours stay for the next "Text border on".
            pending.TextBorderOn = 0;
            StoreAndRepaint(reader, pending);
            return;
        }
    }
    if (!EditColours(reader, frame, BorderColourFields, pending)) return;
    // Confirming the colours also turns on a border that was off, even when Enter alone kept both
    // codes. After an N to the question it is on already, and this changes nothing.
    pending.TextBorderOn = 1;
    StoreAndRepaint(reader, pending);
}

}  // namespace vellumark
