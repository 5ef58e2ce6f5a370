#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/mouse_areas.h"
#include "data/document.h"
#include "data/settings.h"
#include "state/search_state.h"

namespace vellumark {

// Lines of LineCode 10, 30 and 35 leave an empty row below them.
constexpr bool TakesExtraRow(std::int16_t code) {
    return code == 10 || code == 30 || code == 35;
}

// Reads one page from the document's position through its page-end record (or the end
// of the file) and calls visit(row) for each record read, with the record in the
// document's buffer and `row` the screen row its text stands on, from row 4 down.
// Leaves the position at the first record of the next page.
template <typename Visit>
void ForEachPageLine(Document& document, Visit visit) {
    int row = 4;
    while (document.ReadNext()) {
        const std::int16_t code = document.LineCode();
        visit(row);
        row += TakesExtraRow(code) ? 2 : 1;
        if (IsPageEnd(code)) break;
    }
}

// Draws one page from the document's position through its page-end record onto the
// screen, leaving the position at the first record of the next page.
void DrawPage(Console& console, Document& document, const Settings& settings,
              const SearchState& search);
// Writes the found text of `record` blinking on its row of the page.
void HighlightFoundText(Console& console, const TextRecord& record, const Settings& settings,
                        std::string_view searchMatch, int row);
// "Page n of m" ending in column 78 of line 2 of Store4.
void ShowPageNumber(Console& console, const Settings& settings, int currentPage, int pageCount);
// Resets line 1 of Store4 and centres the title on it.
void DrawTitleLine(Console& console, const Settings& settings, std::string_view title);
// Lines 2, 24 and 25 (and 1 when the pattern is off) of the viewer frame in Store4.
void PrepareViewerFrame(Console& console, const Settings& settings);
// The words of the viewer's command bar as the settings show them, each with its key.
std::span<const MouseArea> ViewerCommandBarAreas(const Settings& settings);

// Only the character 32 is a blank. Returns how many blanks were removed (0..255).
int StripLeadingBlanks(std::string& text);
void TrimTrailingBlanks(std::string& text);

}  // namespace vellumark
