/*
 * Draws the boxes of the search commands and waits for the reader's answer. FindPrompt fills
 * SearchText and SearchMatch and ForgetSearch empties them; an empty SearchMatch is how Continue
 * and Return know that no search is active. ExplainContinue and ExplainReturn share Explain, which
 * puts the screen back itself, while FindPrompt and ShowNotFound leave their box standing for the
 * caller to replace.
 */
#include "search/search_dialogs.h"

#include <string>

#include "console/line_input.h"
#include "data/text_match.h"
#include "viewer/page_rendering.h"

namespace vellumark {
namespace {

// Line 24 of a dialog: a hint in HotKeyColour on the BarLinesColours background.
void WriteHintLine(Console& console, const Settings& settings, std::string_view hint) {
    console.WriteAt(1, 24, PadTo(hint, 80), settings.HotKeyColour,
                    settings.BarLinesColours.background);
}

// A key word of a dialog written again in HotKeyColour.
void WriteHotKey(Console& console, const Settings& settings, int column, int row,
                 std::string_view word) {
    console.WriteAt(column, row, word, settings.HotKeyColour, settings.BarLinesColours.background);
}

// One key, typed ahead or not; the scan code of an extended key is read too.
void ReadOneKey(Console& console) {
    // A first byte of 0 announces an extended key; its second byte left unread would pass for the
    // next key press.
    if (console.ReadRawKey() == 0) console.ReadRawKey();
}

struct Explanation {
    std::string_view firstLine;
    // Used for the whole line and again for its first letter, so that the highlight lands exactly
    // on it.
    int firstLineColumn;
    std::string_view hint;
};

void Explain(Reader& reader, const Explanation& explanation) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const ColourPair bar = settings.BarLinesColours;
    // Whatever Store3 held before is lost here.
    console.SaveScreen(StoreId::Store3);
    console.DrawBox(22, 11, 37, 5, bar.foreground, bar.background);
    console.WriteAt(explanation.firstLineColumn, 12, explanation.firstLine, bar.foreground,
                    bar.background);
    WriteHotKey(console, settings, explanation.firstLineColumn, 12,
                explanation.firstLine.substr(0, 1));
    console.WriteAt(25, 13, "only after text has been found.", bar.foreground, bar.background);
    console.WriteAt(30, 14, "<ANY KEY> to continue", bar.foreground, bar.background);
    // One column right of the line above, past its "<".
    WriteHotKey(console, settings, 31, 14, "ANY KEY");
    WriteHintLine(console, settings, explanation.hint);
    ReadOneKey(console);
    console.BeepSelect();
    console.RestoreScreen(StoreId::Store3);
}

}  // namespace

// ContinuePoint, FoundPage and the origin keep their values, so a caller can still go back to the
// origin afterwards.
void ForgetSearch(SearchState& search) {
    search.SearchText.clear();
    search.SearchMatch.clear();
}

bool FindPrompt(Reader& reader) {
    Console& console = reader.console;
    const ColourPair bar = reader.settings.BarLinesColours;
    console.DrawBox(24, 11, 34, 4, bar.foreground, bar.background);
    console.WriteAt(27, 12, "Text to find", bar.foreground, bar.background);
    WriteHintLine(console, reader.settings, "  Search for text");
    // Forgetting comes before the input, so after Esc or an empty entry the previous search cannot
    // be continued either.
    ForgetSearch(reader.search);

    std::string entry;
    const ColourPair& field = reader.settings.BarHighlightColours;
    LineInput(console, field.foreground, field.background, 27, 13, 28, entry, reader.CancelFlag);
    if (reader.CancelFlag == 1 || entry.empty()) return false;
    reader.search.SearchText = entry;
    // Both forms have the same length: SearchText keeps the letters as typed for the report,
    // SearchMatch is what the records are compared with.
    reader.search.SearchMatch = UpperCaseAToZ(entry);
    return true;
}

// Needs SearchText and SearchMatch intact, so ForgetSearch may run only afterwards.
void ShowNotFound(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    const ColourPair bar = settings.BarLinesColours;
    const SearchState& search = reader.search;
    // The message is the text plus 35 characters, which leaves three columns on either side of it.
    // For "cat" the width is 44, the box starts at column 19 and the message fills columns 22 to
    // 59.
    const int width = static_cast<int>(search.SearchMatch.size()) + 41;
    const std::string tail = "\" not found. <ANY KEY> to continue";

    console.DrawBox(41 - width / 2, 12, width, 3, bar.foreground, bar.background);
    console.WriteAt(44 - width / 2, 13, "\"" + search.SearchText + tail, bar.foreground,
                    bar.background);
    // The place of the first "ANY KEY" in the message built with the upper-case text.
    const std::string upperMessage = "\"" + search.SearchMatch + tail;
    // Counted from 1, hence 43 and not 44 below: for "cat" it is 19, and 43 - 22 + 19 gives column
    // 40.
    const int anyKey = static_cast<int>(upperMessage.find("ANY KEY")) + 1;
    WriteHotKey(console, settings, 43 - width / 2 + anyKey, 13, "ANY KEY");
    WriteHintLine(console, settings, "  Return to where the search started");
    DrawTitleLine(console, settings, search.origin.title);
    ReadOneKey(console);
    console.BeepSelect();
}

void ExplainContinue(Reader& reader) {
    Explain(reader,
            {"Continue will continue a search", 25, "  Continue to search for text already found"});
}

void ExplainReturn(Reader& reader) {
    Explain(reader, {"Return will return to a place", 26, "  Return to where a search started"});
}

}  // namespace vellumark
