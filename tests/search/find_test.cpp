/*
 * Drives Find, Continue and Return with scripted keys, from the menu and from the viewer, and runs
 * the search engine directly over long documents. A case writes numbered documents through
 * SearchFixture, runs FindOnMenu or View, and then checks the reader's state and the screens
 * recorded when a given key was read. Both calls give true once the program is back at the menu
 * and false when the script runs out before that, which leaves a page or box open for checking.
 * Text lines count as records from 2, and a line with code 40 ends its page.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "data/text_match.h"
#include "search/search_engine.h"
#include "search_fixture.h"

namespace vellumark::testing {
namespace {

constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t Bar = attr::Bar;
constexpr std::uint8_t HotKey = attr::HotKey;
constexpr std::uint8_t Found = attr::FoundBlinking;

TEST(FindFromMenu, ShowsTheMatchInItemThreeAndLeavesItSelected) {
    SearchFixture f;
    f.Write(1, "One", PlainPages("one", 1));
    f.Write(2, "Two", PlainPages("two", 2));
    // The second line ends page 1, so the match is on the first line of page 2. Page text starts
    // at column 3 of row 4; the two blanks and the words before the match fill columns 3 to 13,
    // which puts Needle at 14 to 19.
    f.Write(3, "Three", {{"gamma", 20}, {"end", 40}, {"  find the Needle here", 20}, {"end", 40}});
    ASSERT_TRUE(f.FindOnMenu("'needle' Enter Esc"));

    const ScreenImage& page = f.ScreenAtKey(Esc);
    EXPECT_EQ(ImageText(page, 5, 4, 20), "find the Needle here");
    EXPECT_EQ(page[CellOffset(14, 4) + 1], Found);
    EXPECT_EQ(page[CellOffset(19, 4) + 1], Found);
    EXPECT_EQ(page[CellOffset(13, 4) + 1], attr::TextBody);
    EXPECT_EQ(page[CellOffset(20, 4) + 1], attr::TextBody);
    EXPECT_EQ(ImageText(page, 38, 1, 5), "Three");
    EXPECT_EQ(ImageText(page, 68, 2, 11), "Page 2 of 2");
    // Back on the menu screen with the found item selected.
    EXPECT_EQ(f.reader.SelectedItem, 3);
    EXPECT_EQ(f.reader.viewer.CurrentDocument, 3);
    EXPECT_EQ(f.reader.console.Screen(), f.menuScreen);
    EXPECT_EQ(f.reader.console.Store(StoreId::Store2), f.menuScreen);
    EXPECT_FALSE(f.reader.document.IsOpen());
}

TEST(FindFromMenu, PromptAsksForTheTextOverTheMenu) {
    SearchFixture f;
    f.Write(1, "One", PlainPages("one", 1));
    ASSERT_FALSE(f.FindOnMenu("'ab'"));
    EXPECT_EQ(f.reader.console.CharAt(25, 11), 218);
    EXPECT_EQ(f.reader.console.CharAt(56, 14), 217);
    EXPECT_EQ(f.TextAt(27, 12, 12), "Text to find");
    EXPECT_EQ(f.AttributeAt(27, 12), Bar);
    EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Search for text", 80));
    EXPECT_EQ(f.AttributeAt(80, 24), HotKey);
    EXPECT_EQ(f.TextAt(27, 13, 28), PadTo("ab", 28));
    EXPECT_EQ(f.AttributeAt(54, 13), 15 + 16 * 5);
    // The field starts at column 27, so two typed characters put the cursor at 29.
    EXPECT_EQ(f.reader.console.Cursor(), (CursorState{29, 13, true}));
    EXPECT_EQ(f.TextAt(1, 1, 4), "MENU");
    EXPECT_EQ(f.reader.console.Store(StoreId::Store1), f.menuScreen);
    EXPECT_EQ(f.reader.console.Store(StoreId::Store2), f.menuScreen);
    EXPECT_EQ(ImageText(f.reader.console.Store(StoreId::Store4), 1, 2, 14), "  <Esc>   Find");
}

// The keys that type `text`, blanks included.
std::string TypedKeys(const std::string& text) {
    std::string keys;
    // A blank in a script only separates keys, so a typed blank has to be given by name, and the
    // letters are set apart by blanks of their own.
    for (char c : text) keys += c == ' ' ? std::string(" Space ") : std::string(1, c) + " ";
    return keys;
}

// The message starts at 41 minus half its length, rounded down; the box starts three columns
// before it and is six wider. For zzz the message has 38 characters: text at 22, box at 19, width
// 44. For zzzz, 39 characters give the same columns and a width of 45.
struct NotFoundCase {
    const char* typed;
    int boxColumn;
    int width;
    int textColumn;
    int anyKeyColumn;
};

TEST(FindFromMenu, NotFoundReportFitsTheText) {
    const NotFoundCase cases[] = {
        {"zzz", 19, 44, 22, 40},
        {"zzzz", 19, 45, 22, 41},
        // The hot words go where they first occur in the upper-case message.
        {"any key", 17, 48, 20, 21},
    };
    for (const NotFoundCase& c : cases) {
        SCOPED_TRACE(c.typed);
        SearchFixture f;
        f.Write(1, "One", PlainPages("one", 1));
        f.Write(2, std::string(c.typed) + " title",
                PlainPages("two", 1));  // titles are not searched
        f.Write(3, "Three", PlainPages("three", 1));
        // With three items the Information document is number 4, one after the last item.
        f.Write(4, "Information", {{c.typed, 40}});  // nor the Information document
        ASSERT_FALSE(f.FindOnMenu(TypedKeys(c.typed) + " Enter"));

        const std::string message =
            "\"" + std::string(c.typed) + "\" not found. <ANY KEY> to continue";
        EXPECT_EQ(f.reader.console.CharAt(c.boxColumn + 1, 12), 218);
        EXPECT_EQ(f.reader.console.CharAt(c.boxColumn + c.width - 2, 14), 217);
        EXPECT_EQ(f.AttributeAt(c.boxColumn - 1, 13), 0x07);
        EXPECT_EQ(f.AttributeAt(c.boxColumn, 13), Bar);
        EXPECT_EQ(f.AttributeAt(c.boxColumn + c.width - 1, 13), Bar);
        EXPECT_EQ(f.AttributeAt(c.boxColumn + c.width, 13), 0x07);
        EXPECT_EQ(f.TextAt(c.textColumn - 2, 13, 2), "\xB3 ");
        // Compared in capitals because the highlighted words are written in capitals: when any key
        // is the text searched for, its own letters at column 21 turn into ANY KEY.
        EXPECT_EQ(UpperCaseAToZ(f.TextAt(c.textColumn, 13, static_cast<int>(message.size()))),
                  UpperCaseAToZ(message));
        EXPECT_EQ(f.TextAt(c.anyKeyColumn, 13, 7), "ANY KEY");
        EXPECT_EQ(f.AttributeAt(c.anyKeyColumn, 13), HotKey);
        EXPECT_EQ(f.AttributeAt(c.anyKeyColumn - 1, 13), Bar);
        EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Return to where the search started", 80));
        EXPECT_EQ(f.AttributeAt(1, 24), HotKey);
    }
}

TEST(FindFromMenu, NothingFoundLeavesTheMenuAsItWas) {
    SearchFixture f;
    f.Write(1, "One", PlainPages("one", 1));
    f.Write(2, "Two", PlainPages("two", 1));
    f.Write(3, "Three", PlainPages("three", 1));
    f.reader.SelectedItem = 2;
    ASSERT_TRUE(f.FindOnMenu("'zzz' Enter x"));
    EXPECT_EQ(f.reader.console.Screen(), f.menuScreen);
    EXPECT_EQ(f.reader.SelectedItem, 2);
    EXPECT_EQ(f.reader.search.SearchMatch, "");
    EXPECT_EQ(f.reader.search.SearchText, "");
    EXPECT_EQ(f.reader.CancelFlag, 0);
    EXPECT_FALSE(f.reader.document.IsOpen());
}

TEST(FindInViewer, NothingFoundReportsAndReturnsToThePage) {
    SearchFixture f;
    f.Write(1, "One", PlainPages("one", 3));
    f.Write(2, "Two", PlainPages("two", 1));
    f.Write(3, "Three", PlainPages("three", 1));
    ASSERT_FALSE(f.View(1, "PgDn F 'zzz' Enter"));
    EXPECT_EQ(f.TextAt(22, 13, 38), "\"zzz\" not found. <ANY KEY> to continue");
    EXPECT_EQ(f.TextAt(40, 13, 7), "ANY KEY");
    // The search named each document on line 1 of the frame; the origin's title is back.
    EXPECT_EQ(ImageText(f.reader.console.Store(StoreId::Store4), 38, 1, 5),
              "\xB1"
              "One\xB1");

    SearchFixture g;
    g.Write(1, "One", PlainPages("one", 3));
    g.Write(2, "Two", PlainPages("two", 1));
    g.Write(3, "Three", PlainPages("three", 1));
    ASSERT_FALSE(g.View(1, "PgDn F 'zzz' Enter x PgDn"));
    // PgDn arrives as two bytes, the first of them 0, and the image kept for a key is from its
    // last reading. ScreenAtKey(0) is therefore the page just before the final PgDn.
    EXPECT_EQ(g.ScreenAtKey(0), g.ScreenAtKey('F'));  // the page of the Find, after the report
    EXPECT_EQ(g.reader.search.SearchMatch, "");
    EXPECT_EQ(g.ShownText(3, 4, 10), "one page 3");
    EXPECT_EQ(g.ShownPageNumber(), "Page 3 of 3");
    EXPECT_EQ(g.reader.viewer.CurrentDocument, 1);
    EXPECT_EQ(g.reader.viewer.DocumentTitle, "One");
}

TEST(FindInViewer, MatchInAPageEndRecordShowsThePageItEnds) {
    SearchFixture f;
    // These lines are records 2 to 6. Record 5 holds the match and also ends page 2, so the search
    // has already read that page's end when it stops; the page shown must still be 2, and
    // continuing starts at record 6.
    f.Write(1, "One", {{"a", 20}, {"b", 40}, {"c", 20}, {"the needle ends", 40}, {"d", 40}});
    ASSERT_FALSE(f.View(1, "F 'needle' Enter"));
    EXPECT_EQ(f.ShownPageNumber(), "Page 2 of 3");
    EXPECT_EQ(f.ShownText(3, 4, 1), "c");
    EXPECT_EQ(f.ShownText(3, 5, 15), "the needle ends");
    EXPECT_EQ(f.ShownAttribute(7, 5), Found);
    EXPECT_EQ(f.ShownAttribute(6, 5), attr::TextBody);
    EXPECT_EQ(f.reader.search.FoundPage, 2);
    EXPECT_EQ(f.reader.search.ContinuePoint, 6);
}

// Page 1 has two matches, page 2 none and page 3 one, so continuing line by line would stop at a
// different place from continuing at the next page.
std::vector<DocumentLine> TwoMatchesOnPageOne() {
    return {{"needle one", 20}, {"two needle", 40}, {"nothing", 40}, {"third NEEDLE", 40}};
}

TEST(ContinueSearch, SkipsTheSecondMatchOfTheFoundPage) {
    SearchFixture f;
    f.Write(1, "One", TwoMatchesOnPageOne());
    f.Write(2, "Two", PlainPages("two", 1));
    ASSERT_FALSE(f.FindOnMenu("'needle' Enter C"));
    const ScreenImage& found = f.ScreenAtKey('C');
    EXPECT_EQ(found[CellOffset(3, 4) + 1], Found);
    EXPECT_EQ(found[CellOffset(7, 5) + 1], Found);
    EXPECT_EQ(ImageText(found, 7, 5, 6), "needle");

    EXPECT_EQ(f.ShownPageNumber(), "Page 3 of 3");
    EXPECT_EQ(f.ShownText(3, 4, 12), "third NEEDLE");
    EXPECT_EQ(f.ShownAttribute(9, 4), Found);
    EXPECT_EQ(f.reader.search.FoundPage, 3);
}

TEST(ContinueSearch, NothingMoreFoundReportsThenReturnsToTheMenu) {
    SearchFixture f;
    f.Write(1, "One", TwoMatchesOnPageOne());
    f.Write(2, "Two", PlainPages("two", 1));
    f.Write(3, "Three", PlainPages("three", 1));
    f.reader.SelectedItem = 2;
    // The first C shows page 3 of item 1, the second finds nothing in the rest and reports it, and
    // x closes the report.
    ASSERT_TRUE(f.FindOnMenu("'needle' Enter C C x"));
    EXPECT_EQ(ImageText(f.ScreenAtKey('x'), 21, 13, 19), "\"needle\" not found.");
    EXPECT_EQ(f.reader.console.Screen(), f.menuScreen);
    EXPECT_EQ(f.reader.SelectedItem, 2);
    EXPECT_EQ(f.reader.search.SearchMatch, "");
}

TEST(ContinueSearch, AfterTheLastPageOfTheLastItemReturnsWithoutAReport) {
    SearchFixture f(2);
    f.Write(1, "One", PlainPages("one", 3));
    std::vector<DocumentLine> two = PlainPages("two", 1);
    // The match sits in the last record of the last item, so nothing is left for C to search. As
    // no report appears, the PgDn in the script acts on the origin's page instead of closing a
    // box.
    two.push_back({"last needle", 40});
    f.Write(2, "Two", two);
    ASSERT_FALSE(f.View(1, "PgDn F 'needle' Enter C PgDn"));
    EXPECT_EQ(f.ScreenAtKey(0), f.ScreenAtKey('F'));  // right after Continue
    EXPECT_EQ(f.reader.viewer.CurrentDocument, 1);
    EXPECT_EQ(f.reader.search.SearchMatch, "");
    // The position is back at the page after the origin's.
    EXPECT_EQ(f.ShownText(3, 4, 10), "one page 3");
    EXPECT_EQ(f.ShownPageNumber(), "Page 3 of 3");
}

struct ExplanationCase {
    const char* key;
    const char* firstLine;
    int column;
    const char* hint;
};

TEST(ContinueAndReturn, WithoutASearchOnlyExplainThemselves) {
    const ExplanationCase cases[] = {
        {"C", "Continue will continue a search", 25, "  Continue to search for text already found"},
        {"R", "Return will return to a place", 26, "  Return to where a search started"},
    };
    for (const ExplanationCase& c : cases) {
        SCOPED_TRACE(c.key);
        SearchFixture f;
        f.Write(1, "One", PlainPages("one", 2));
        // Esc at the Find prompt ends no search but changes nothing on the page either.
        ASSERT_FALSE(f.View(1, std::string("F Esc ") + c.key));
        EXPECT_EQ(f.ScreenAtKey(static_cast<std::uint8_t>(c.key[0])), f.ScreenAtKey('F'));
        EXPECT_EQ(f.reader.console.CharAt(23, 11), 218);
        EXPECT_EQ(f.reader.console.CharAt(57, 15), 217);
        EXPECT_EQ(f.TextAt(c.column, 12, static_cast<int>(std::string(c.firstLine).size())),
                  c.firstLine);
        EXPECT_EQ(f.AttributeAt(c.column, 12), HotKey);
        EXPECT_EQ(f.AttributeAt(c.column + 1, 12), Bar);
        EXPECT_EQ(f.TextAt(25, 13, 31), "only after text has been found.");
        EXPECT_EQ(f.TextAt(30, 14, 21), "<ANY KEY> to continue");
        EXPECT_EQ(f.AttributeAt(31, 14), HotKey);
        EXPECT_EQ(f.AttributeAt(30, 14), Bar);
        EXPECT_EQ(f.TextAt(1, 24, 80), PadTo(c.hint, 80));
        EXPECT_EQ(f.reader.CancelFlag, 0);

        SearchFixture g;
        g.Write(1, "One", PlainPages("one", 2));
        ASSERT_FALSE(g.View(1, std::string(c.key) + " x"));
        EXPECT_EQ(g.Shown(), g.ScreenAtKey(static_cast<std::uint8_t>(c.key[0])));
        EXPECT_EQ(g.tones.Selects(), 3);
    }
}

TEST(ReturnToOrigin, GoesBackToTheInformationDocument) {
    SearchFixture f(2);
    f.Write(1, "One", {{"needle", 40}});
    f.Write(2, "Two", PlainPages("two", 1));
    // With two items the Information document is number 3. Find does not search it, but Return
    // must be able to open it again.
    f.Write(3, "Information", PlainPages("info", 3));
    f.reader.SelectedItem = 2;
    ASSERT_FALSE(f.View(3, "PgDn F 'needle' Enter R PgDn"));
    EXPECT_EQ(f.ScreenAtKey(0), f.ScreenAtKey('F'));  // right after Return
    EXPECT_EQ(f.reader.viewer.CurrentDocument, 3);
    EXPECT_EQ(f.reader.SelectedItem, 2);
    EXPECT_EQ(f.reader.viewer.DocumentTitle, "Information");
    EXPECT_EQ(f.ShownText(3, 4, 11), "info page 3");
    EXPECT_EQ(f.ShownPageNumber(), "Page 3 of 3");
    EXPECT_EQ(f.ShownText(35, 1, 11), "Information");
}

TEST(ReturnToOrigin, AScreenSavedBetweenFindAndReturnDoesNotChangeWhereItGoes) {
    SearchFixture f(2);
    f.Write(1, "One", PlainPages("one", 3));
    f.Write(2, "Two", {{"needle", 40}, {"two page 2", 40}});
    // Print and Save keep the page they return to in Store1.
    f.terminal.onKey = [&f](std::uint8_t key) {
        // The hook runs while the key is being read, before Return acts on it. Store1 then holds
        // page 2 of document Two, so a Return that took its page from Store1 would show that one
        // instead of the origin's.
        if (key == 'R') f.reader.console.SaveScreen(StoreId::Store1);
    };
    ASSERT_FALSE(f.View(1, "PgDn F 'needle' Enter PgDn R PgDn"));
    EXPECT_EQ(ImageText(f.ScreenAtKey('R'), 3, 4, 10), "two page 2");
    EXPECT_EQ(f.ScreenAtKey(0), f.ScreenAtKey('F'));  // right after Return
    EXPECT_EQ(f.reader.viewer.CurrentDocument, 1);
    EXPECT_EQ(f.ShownText(3, 4, 10), "one page 3");
    EXPECT_EQ(f.ShownPageNumber(), "Page 3 of 3");
}

TEST(FindSearch, EscTypedAheadEndsTheSearchBeforeTheFirstRecord) {
    SearchFixture f;
    f.Write(1, "One", {{"needle", 40}});
    // Esc is already waiting when the search starts, so even the first record, which holds the
    // match, is not reached. The report still appears, and CancelFlag is back at 0.
    ASSERT_FALSE(f.FindOnMenu("'needle' Enter ^Esc"));
    EXPECT_EQ(f.TextAt(21, 13, 41), "\"needle\" not found. <ANY KEY> to continue");
    EXPECT_EQ(f.reader.CancelFlag, 0);
    EXPECT_EQ(f.tones.Selects(), 2);  // Enter in the field, Esc during the search

    // Any other key typed ahead is thrown away and the search goes on.
    SearchFixture g;
    g.Write(1, "One", {{"needle", 40}});
    g.reader.SelectedItem = 2;
    ASSERT_TRUE(g.FindOnMenu("'needle' Enter ^X Esc"));
    EXPECT_EQ(g.reader.SelectedItem, 1);
    EXPECT_EQ(g.tones.Invalids(), 0);
}

TEST(FindSearch, ShowsTheSearchDisplayWhileSearching) {
    SearchFixture f;
    f.Write(1, "One", {{"needle", 40}});
    ASSERT_FALSE(f.FindOnMenu("'needle' Enter ^Esc"));
    const ScreenImage& searching = f.ScreenAtKey(Esc);
    EXPECT_EQ(ImageText(searching, 3, 24, 26), "<Esc> to terminate search.");
    EXPECT_EQ(searching[CellOffset(3, 24) + 1], Bar);
    EXPECT_EQ(searching[CellOffset(4, 24) + 1], HotKey);
    EXPECT_EQ(ImageText(searching, 29, 24, 49), PadTo("  Searching...", 49));
    // 4 + 128 + 112 is 244: colour 4 on 7 with the blink bit set. Columns 29 and 77 are the two
    // ends of the 49 cells.
    EXPECT_EQ(searching[CellOffset(29, 24) + 1], (4 + 128 + 16 * 7) % 256);
    EXPECT_EQ(searching[CellOffset(77, 24) + 1], (4 + 128 + 16 * 7) % 256);
}

std::string PromptLine(const ScreenImage& image) {
    return ImageText(image, 26, 12, 29);
}

TEST(FindSearch, MissingDocumentAsksForTheDisk) {
    // Esc at the prompt gives the search up without a report.
    SearchFixture f;
    f.Write(1, "One", PlainPages("one", 1));
    f.Write(3, "Three", {{"needle", 40}});
    f.reader.SelectedItem = 2;
    ASSERT_TRUE(f.FindOnMenu("'needle' Enter Esc"));
    EXPECT_EQ(PromptLine(f.ScreenAtKey(Esc)), "Insert disk with file \"2.DAT\"");
    EXPECT_EQ(ImageText(f.ScreenAtKey(Esc), 1, 1, 4), "MENU");
    EXPECT_EQ(f.reader.console.Screen(), f.menuScreen);
    EXPECT_EQ(f.reader.SelectedItem, 2);
    EXPECT_EQ(f.reader.search.SearchMatch, "");
    EXPECT_EQ(f.reader.CancelFlag, 0);
    EXPECT_EQ(f.tones.Invalids(), 1);

    // Another key tries again: the disk is in now, and the search goes on to item 3.
    SearchFixture g;
    g.Write(1, "One", PlainPages("one", 1));
    g.Write(3, "Three", {{"needle", 40}});
    g.terminal.onKey = [&g](std::uint8_t key) {
        // Writing the file from the hook makes it exist by the time the search tries item 2 again.
        if (key == ' ') g.Write(2, "Two", PlainPages("two", 1));
    };
    ASSERT_TRUE(g.FindOnMenu("'needle' Enter Space Esc"));
    EXPECT_EQ(PromptLine(g.ScreenAtKey(' ')), "Insert disk with file \"2.DAT\"");
    EXPECT_EQ(ImageText(g.ScreenAtKey(Esc), 3, 4, 6), "needle");
    EXPECT_EQ(g.ScreenAtKey(Esc)[CellOffset(3, 4) + 1], Found);
    EXPECT_EQ(g.reader.SelectedItem, 3);
    EXPECT_EQ(g.tones.Invalids(), 1);

    // In the viewer, Esc at the prompt leaves the viewer for the menu.
    SearchFixture h;
    h.Write(1, "One", PlainPages("one", 1));
    h.Write(3, "Three", {{"needle", 40}});
    ASSERT_TRUE(h.View(1, "F 'needle' Enter Esc"));
    EXPECT_EQ(PromptLine(h.ScreenAtKey(Esc)), "Insert disk with file \"2.DAT\"");
    EXPECT_EQ(h.reader.console.Screen(), h.menuScreen);
    EXPECT_EQ(h.reader.search.SearchMatch, "");
    EXPECT_EQ(h.reader.CancelFlag, 0);
    EXPECT_FALSE(h.reader.document.IsOpen());
}

TEST(FindSearch, FoundDocumentMissingWhenShownAsksForTheDisk) {
    SearchFixture f;
    f.Write(1, "One", {{"needle", 40}});
    f.reader.SelectedItem = 2;
    // The file goes while it is being searched (it stays readable through its handle).
    f.terminal.onKeyWaiting = [&f] { f.Remove(1); };
    ASSERT_TRUE(f.FindOnMenu("'needle' Enter Esc"));
    EXPECT_EQ(PromptLine(f.ScreenAtKey(Esc)), "Insert disk with file \"1.DAT\"");
    EXPECT_EQ(f.reader.console.Screen(), f.menuScreen);
    EXPECT_EQ(f.reader.SelectedItem, 2);
    EXPECT_EQ(f.reader.search.SearchMatch, "");
    EXPECT_EQ(f.reader.CancelFlag, 0);

    // In the viewer, with the origin gone too: Esc at both prompts leaves the viewer, and
    // the page a later document opens on has nothing marked, as no found page was shown.
    SearchFixture g;
    g.Write(1, "One", {{"needle", 40}});
    g.Write(2, "Two", PlainPages("two", 1));
    g.Write(3, "Three", {{"a needle", 40}});
    g.terminal.onKeyWaiting = [&g] {
        g.Remove(1);
        g.Remove(2);
    };
    // The first Esc refuses the found document, 1.DAT, and the second the origin, 2.DAT. The image
    // kept for Esc is the later of the two.
    ASSERT_TRUE(g.View(2, "F 'needle' Enter Esc Esc"));
    EXPECT_EQ(PromptLine(g.ScreenAtKey(Esc)), "Insert disk with file \"2.DAT\"");
    // The same reader now opens another document; a search text left over would mark columns 5 to
    // 10.
    ASSERT_FALSE(g.View(3, "x"));
    EXPECT_EQ(g.ShownText(3, 4, 8), "a needle");
    EXPECT_EQ(g.ShownAttribute(5, 4), attr::TextBody);
}

// A document long enough for three windows of records: a page ends at every record
// whose number ends in 9, and "needle" is in the records listed.
std::vector<DocumentLine> LongDocument(const std::vector<int>& needles) {
    // Record r is lines[r - 2], because the first text line is record 2. With windows of 829
    // records the last record is 2 + 1658 + 300 - 1 = 1959, which lies in the third window.
    std::vector<DocumentLine> lines;
    for (int record = 2; record < 2 + 2 * Document::WindowRecords + 300; ++record) {
        const std::int16_t code = record % 10 == 9 ? 40 : 20;
        lines.push_back({"line " + std::to_string(record), code});
    }
    for (const int record : needles) lines[static_cast<std::size_t>(record - 2)].text += " needle";
    return lines;
}

// The page counter after reading records `first` to `last` from page `page` on.
int CounterAfter(int first, int last, int page) {
    // Both ends are included, and a page end counts as soon as it is read. For records 2 to 5 from
    // page 1 the result is 1, and for 2 to 9 it is 2.
    for (int record = first; record <= last; ++record) page += record % 10 == 9 ? 1 : 0;
    return page;
}

TEST(SearchEngine, CountsPagesAndStopsAtTheMatchAcrossWindows) {
    // The needles tried are the first and last record, both sides of each window edge (828 and
    // 829, 1657 and 1658) and two more close behind an edge.
    const int window = Document::WindowRecords;  // the first window holds records 0 to 828
    const int last = 2 * window + 301;
    // Records window, 2 * window + 11 and last are page ends.
    for (const int needle :
         {2, window - 1, window, window + 1, 2 * window - 1, 2 * window, last, 2 * window + 11}) {
        SCOPED_TRACE(needle);
        SearchFixture f(2);
        f.Write(1, "One", LongDocument({needle}));
        f.Write(2, "Two", LongDocument({}));
        // The engine is called without the prompt, so the text is set here, in capitals although
        // the documents have it in small letters.
        f.reader.search.SearchMatch = "NEEDLE";
        ASSERT_TRUE(SearchAllDocuments(f.reader));
        EXPECT_EQ(f.reader.viewer.CurrentDocument, 1);
        // The search resumes right behind the match. For needle 829 that is record 830, and the
        // page counter is 84: page 1 plus the 83 page ends from 9 to 829. As 829 ends a page
        // itself, the counter is then one past the page of the match.
        EXPECT_EQ(f.reader.search.ContinuePoint, needle + 1);
        EXPECT_EQ(f.reader.viewer.CurrentPage, CounterAfter(2, needle, 1));
    }
    // Onwards from a page in the middle of a window, past a match before it, into the
    // second document.
    SearchFixture f(2);
    f.Write(1, "One", LongDocument({50, window + 40}));
    f.Write(2, "Two", LongDocument({window}));
    f.reader.search.SearchMatch = "NEEDLE";
    // Record 100 opens page 11, so the page passed in, 10, is the one before it. The match in
    // record 50 lies behind the start and is not seen; record 869 stops the search with the
    // counter at 88, which is 11 plus the 77 page ends from 109 to 869.
    ASSERT_TRUE(SearchOnwards(f.reader, 1, 100, 10));
    EXPECT_EQ(f.reader.search.ContinuePoint, window + 41);
    EXPECT_EQ(f.reader.viewer.CurrentPage, CounterAfter(100, window + 40, 11));
    // From record 870 on, document 1 has no match left, so the search moves to document 2, where
    // pages count from 1 again; the 80 passed in does not show in the result.
    ASSERT_TRUE(SearchOnwards(f.reader, 1, window + 41, 80));
    EXPECT_EQ(f.reader.viewer.CurrentDocument, 2);
    EXPECT_EQ(f.reader.search.ContinuePoint, window + 1);
    EXPECT_EQ(f.reader.viewer.CurrentPage, CounterAfter(2, window, 1));
}

// A document cut short while it is searched is searched as far as it still goes: the
// match in the part cut off is not found, the next document's is, and nothing is read
// past the new end (the sanitizer build sees every read).
TEST(FindSearch, ADocumentCutShortWhileSearchedIsSearchedAsFarAsItGoes) {
    // One length leaves nothing at all, the other 100 records and 30 bytes more, so that the file
    // ends inside a record.
    for (const off_t keptBytes : {off_t{0}, off_t{100 * RecordSize + 30}}) {
        SCOPED_TRACE(keptBytes);
        SearchFixture f;
        std::vector<DocumentLine> lines = PlainPages("one", 1000);
        // Index 1900 is record 1902, far behind both lengths kept.
        lines[1900].text = "a needle cut off";
        f.Write(1, "One", lines);
        f.Write(2, "Two", {{"the needle left", 40}});
        bool cut = false;
        f.terminal.onKeyWaiting = [&] {
            if (cut) return;
            cut = true;
            // A failing ASSERT_EQ leaves only this lambda, not the test around it.
            ASSERT_EQ(::truncate((f.directory.path() / "1.DAT").c_str(), keptBytes), 0);
        };
        ASSERT_TRUE(f.FindOnMenu("'needle' Enter Esc"));
        EXPECT_TRUE(cut);
        const ScreenImage& page = f.ScreenAtKey(Esc);
        EXPECT_EQ(ImageText(page, 3, 4, 15), "the needle left");
        EXPECT_EQ(f.reader.viewer.CurrentDocument, 2);
    }
}

}  // namespace
}  // namespace vellumark::testing
