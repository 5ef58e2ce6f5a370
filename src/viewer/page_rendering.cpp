/*
 * Draws the viewer's pages and the frame around them. The frame, title and page number are written
 * into Store4, while the lines of a page and the found text go straight to the screen, so Store4
 * has to be restored to the screen before DrawPage runs. DrawPage walks the document's records,
 * picks colours by LineCode and marks a search match on top of the line just written. The
 * document's read position is shared state: drawing a page moves it on to the next page.
 */
#include "viewer/page_rendering.h"

#include <array>
#include <optional>

#include "data/text_match.h"

namespace vellumark {
namespace {

// PrepareViewerFrame colours the hot keys at fixed columns of this text, so a change of wording or
// spacing here has to be carried over to those columns.
constexpr std::string_view ViewerCommandBar = "  <Esc>   Find   Continue   Return   Print   Save";
// The bar without its last two words, where printing and saving are not offered.
constexpr std::size_t BarWithoutPrintSave = ViewerCommandBar.find("   Print");

// The words of the command bar and their keys, Print and Save last.
constexpr std::array<MouseArea, 6> ViewerBarAreas{{
    WordArea(ViewerCommandBar, 2, "<Esc>", "Esc"),
    WordArea(ViewerCommandBar, 2, "Find", "F"),
    WordArea(ViewerCommandBar, 2, "Continue", "C"),
    WordArea(ViewerCommandBar, 2, "Return", "R"),
    WordArea(ViewerCommandBar, 2, "Print", "P"),
    WordArea(ViewerCommandBar, 2, "Save", "S"),
}};

constexpr char Blank = ' ';

// The colour pair a line of a given LineCode is drawn in; codes outside the table draw
// nothing.
std::optional<ColourPair> LineColours(std::int16_t code, const Settings& settings) {
    // A code without colours is only left undrawn; its record still takes its row in
    // ForEachPageLine.
    switch (code) {
        case 15:
        case 20:
        case 40:
        case 50:
        case 99:
        case 30:
            return settings.TextBodyColours;
        case 25:
        case 60:
        case 70:
        case 35:
            return settings.HighlightedLinesColours;
        case 0:
        case 80:
        case 90:
        case 10:
            return settings.TitleColours;
        default:
            return std::nullopt;
    }
}

// A text of blanks alone counts as all indent, which keeps the result a valid start for substr and
// leaves an empty line.
std::size_t LeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blank);
    return first == std::string_view::npos ? text.size() : first;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(Blank);
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// The 1-based position of `pattern` in the a..z upper-case form of `text`; 0 when it
// does not occur or the text is empty.
std::size_t UpperCasePosition(std::string_view pattern, std::string_view text) {
    // Without this test an empty pattern would be found in an empty text, at position 1. Only the
    // text is upper-cased, so the pattern has to come in upper case already.
    if (text.empty()) return 0;
    const std::size_t found = UpperCaseAToZ(text).find(pattern);
    return found == std::string::npos ? 0 : found + 1;
}

bool OnScreenRow(int row) {
    return row >= 1 && row <= ScreenRows;
}

// Writes a text into Store4 from (column, row) as one run of cells; the part of it that
// falls before the first cell or after the last one is left out.
void StoreWriteClipped(Console& console, int column, int row, std::string_view text,
                       ColourPair colours) {
    // Cells are numbered from 0 across the rows. Column -5 of row 1 gives cell -6, so six
    // characters are dropped and the rest starts at cell 0.
    int cell = (row - 1) * ScreenColumns + (column - 1);
    if (cell < 0) {
        const auto skipped = static_cast<std::size_t>(-cell);
        if (skipped >= text.size()) return;
        text.remove_prefix(skipped);
        cell = 0;
    }
    console.StoreWriteAt(StoreId::Store4, cell % ScreenColumns + 1, cell / ScreenColumns + 1, text,
                         colours.foreground, colours.background);
}

// A text centred on a line of Store4 at column 40 - (length div 2).
void StoreWriteCentred(Console& console, int row, std::string_view text, ColourPair colours) {
    // A text of 10 characters starts at column 35. One of 80 on row 1 starts at column 0, and the
    // clipping drops its first character.
    StoreWriteClipped(console, 40 - static_cast<int>(text.size()) / 2, row, text, colours);
}

}  // namespace

void DrawPage(Console& console, Document& document, const Settings& settings,
              const SearchState& search) {
    ForEachPageLine(document, [&](int row) {
        const std::int16_t code = document.LineCode();
        const std::string_view text = document.Text();
        const std::size_t indent = LeadingBlanks(text);
        const std::string_view line = WithoutTrailingBlanks(text.substr(indent));
        // Text starts at screen column 3, so an indent of 4 puts the first character in column 7.
        // The blanks around the line are not written and leave the restored background as it is.
        if (const auto colours = LineColours(code, settings); colours && OnScreenRow(row)) {
            console.WriteAt(static_cast<int>(indent) + 3, row, line, colours->foreground,
                            colours->background);
        }
        // This comes after the line is written, because the line would otherwise cover the
        // highlight. The whole text is searched, indent included, so that the position found still
        // maps to a screen column.
        if (search.FoundFlag == 1 && UpperCasePosition(search.SearchMatch, text) > 0) {
            // HighlightFoundText takes the row counter, which has already counted the
            // extra row of a line that takes one.
            HighlightFoundText(console, document.Record(), settings, search.SearchMatch,
                               TakesExtraRow(code) ? row + 1 : row);
        }
    });
}

void HighlightFoundText(Console& console, const TextRecord& record, const Settings& settings,
                        std::string_view searchMatch, int row) {
    const std::string_view text = record.Text();
    const std::size_t position = UpperCasePosition(searchMatch, text);
    if (position == 0) return;
    // Undoes the extra row the caller has counted: a line of code 10 standing on row 6 arrives
    // here as 7.
    if (TakesExtraRow(record.LineCode)) --row;
    if (!OnScreenRow(row)) return;
    const ColourPair found = settings.FoundTextColours;
    // Position 1 is screen column 3, in step with DrawPage. Only the first occurrence is marked,
    // it is copied from the record so that it keeps its own case, and the added 128 makes it
    // blink.
    console.WriteAt(static_cast<int>(position) + 2, row,
                    text.substr(position - 1, searchMatch.size()), found.foreground + 128,
                    found.background);
}

void ShowPageNumber(Console& console, const Settings& settings, int currentPage, int pageCount) {
    // Three characters at most for each number bound the width of the text, which is 13 cells plus
    // the digits. Page 1 of 9 takes 15 cells from column 64 and so ends in column 78.
    const std::string n = std::to_string(currentPage).substr(0, 3);
    const std::string m = std::to_string(pageCount).substr(0, 3);
    const ColourPair bar = settings.BarLinesColours;
    console.StoreWriteAt(StoreId::Store4, 63, 2, "    ", bar.foreground, bar.background);
    console.StoreWriteAt(StoreId::Store4, 66 - static_cast<int>(n.size() + m.size()), 2,
                         "    Page " + n + " of " + m, bar.foreground, bar.background);
}

void DrawTitleLine(Console& console, const Settings& settings, std::string_view title) {
    if (settings.PatternOnLines1And25 == 1) {
        StoreWriteClipped(console, 1, 1, PatternLine(settings.OddLinePattern),
                          settings.PatternColours);
    } else {
        StoreWriteClipped(console, 1, 1, std::string(ScreenColumns, Blank), settings.Line1Colours);
    }
    // Written last, since the pattern or the blanks above fill the whole line.
    StoreWriteCentred(console, 1, title, settings.Line1Colours);
}

std::span<const MouseArea> ViewerCommandBarAreas(const Settings& settings) {
    // The cut at four works only while Print and Save are the last two areas. The span refers to a
    // constant array, so it stays valid after the return.
    return std::span(ViewerBarAreas).first(settings.PrintSaveEnabled == 1 ? 6 : 4);
}

void PrepareViewerFrame(Console& console, const Settings& settings) {
    const ColourPair bar = settings.BarLinesColours;
    const ColourPair hotKey{settings.HotKeyColour, bar.background};
    const bool printSave = settings.PrintSaveEnabled == 1;
    const auto write = [&](int column, int row, std::string_view text, ColourPair colours) {
        console.StoreWriteAt(StoreId::Store4, column, row, text, colours.foreground,
                             colours.background);
    };

    write(
        1, 2,
        PadTo(ViewerCommandBar.substr(0, printSave ? ViewerCommandBar.size() : BarWithoutPrintSave),
              ScreenColumns),
        bar);
    // The hot keys go over the bar already written. Columns count from 1, so the F at index 10 of
    // the bar text is column 11.
    write(4, 2, "Esc", hotKey);
    write(11, 2, "F", hotKey);
    write(18, 2, "C", hotKey);
    write(29, 2, "R", hotKey);
    if (printSave) {
        write(38, 2, "P", hotKey);
        write(46, 2, "S", hotKey);
    }

    write(1, 24,
          PadTo("  \x18\x19 <PgUp> <PgDn> <Home> <End> -+ to browse through text", ScreenColumns),
          bar);
    write(3, 24, "\x18\x19", hotKey);
    write(7, 24, "PgUp", hotKey);
    write(14, 24, "PgDn", hotKey);
    write(21, 24, "Home", hotKey);
    write(28, 24, "End", hotKey);
    write(33, 24, "-+", hotKey);

    if (settings.PatternOnLines1And25 != 1) {
        const std::string blanks(ScreenColumns, Blank);
        write(1, 1, blanks, settings.Line1Colours);
        write(1, 25, blanks, settings.Line1Colours);
    }
    StoreWriteCentred(console, 25, settings.TextFooterText, settings.Line25Colours);
}

int StripLeadingBlanks(std::string& text) {
    const std::size_t count = LeadingBlanks(text);
    text.erase(0, count);
    // Every leading blank is erased, but the count wraps at 256: 300 blanks return 44.
    return static_cast<int>(count % 256);
}

void TrimTrailingBlanks(std::string& text) {
    // The trimmed view is a prefix of the same text, so the resize can only shorten it; a text of
    // blanks alone becomes empty.
    text.resize(WithoutTrailingBlanks(text).size());
}

}  // namespace vellumark
