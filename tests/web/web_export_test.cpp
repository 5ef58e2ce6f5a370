// The web site of a collection: its screens are the reader's own, cell for cell, its
// moves and section targets are the reader's, and its files name nothing outside the
// site. (The browser side is tested in headless Chromium, tests/web.)
#include "web_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "screens/menu_grid.h"
#include "shell/startup.h"
#include "source_text.h"
#include "test_collection.h"
#include "viewer/viewer.h"
#include "web_screens.h"

namespace vellumark::testing {
namespace {

// One fixed year goes to the site export and to the clock of ReaderRun, so their screens can be
// compared cell for cell in whatever year the tests run.
constexpr int Year = 2026;

// A collection of `itemCount` items in a temporary folder; every document is `lines`.
struct WebCollection : TestReader {
    // The two documents past `itemCount` are the extra ones numbered after the items: 2 items make
    // 1.DAT to 4.DAT. The files are on disk once the constructor ends, so a test may change or
    // remove some before it exports.
    WebCollection(int itemCount, const std::vector<DocumentLine>& lines, int hasSections = 0) {
        WriteMenuDat(directory.path(), MenuDatLines(itemCount));
        for (int n = 1; n <= itemCount + 2; ++n) {
            WriteDocument(directory.path(), n, "Document " + std::to_string(n), lines, hasSections);
        }
    }
    CollectionScreens Screens() const { return DrawCollectionScreens(directory.path(), Year); }
};

// Code 40 ends a page; 50, 70 and 90 end a page and its section in body, highlighted and title
// form, so the three kinds of section end all occur. Six lines carry such a code, which gives the
// six pages the tests count on.
const std::vector<DocumentLine> ThreeSections = {
    {"Section one", 10},  {"first page", 20}, {"  indented", 40},  // page 1
    {"second page", 50},                                           // page 2 ends section 1
    {"Section two", 0},   {"third page", 40},                      // page 3
    {"fourth", 40},                                                // page 4
    {"fifth", 70},                                                 // page 5 ends section 2
    {"last section", 90},                                          // page 6
};

TEST(WebScreens, TheMenuIsTheReadersStartScreen) {
    // 0 is the empty menu, 90 lies in the gap between the layouts for up to 76 items and for
    // exactly 103, and 103 is the most a menu holds.
    for (int itemCount : {0, 3, 14, 31, 70, 90, 103}) {
        SCOPED_TRACE(std::to_string(itemCount) + " items");
        WebCollection collection(itemCount, {{"text", 40}});
        const CollectionScreens screens = collection.Screens();
        EXPECT_THROW(RunReader(collection.reader), ScriptEnded);
        EXPECT_EQ(screens.menu.start, collection.console().Screen());
        EXPECT_EQ(screens.menu.items.size(), static_cast<std::size_t>(itemCount));
    }
}

TEST(WebScreens, MovesWrapAroundAsOnTheMenu) {
    WebCollection wide(70, {{"text", 40}});
    const CollectionScreens screens = wide.Screens();
    // The moves are kept in the order of MenuMove.
    const auto selects = [&](MenuMove move, int from) {
        return screens.menu.moves[static_cast<std::size_t>(move)][from];
    };
    using M = MenuMove;
    // The targets fit columns of 19 items, the fourth holding 58 to 70. Right from 30 gives 49,
    // then 68, and from there, row 11 of the last column, wraps to item 11. Item 55 is in row 17,
    // which the fourth column does not reach, so Right goes on to item 17 and Left from 17 comes
    // back to 55.
    const std::vector<std::tuple<MenuMove, int, int>> cases = {
        {M::Right, 30, 49}, {M::Right, 49, 68}, {M::Right, 68, 11}, {M::Right, 55, 17},
        {M::Left, 17, 55},  {M::Left, 5, 62},   {M::Back, 1, 70},   {M::On, 70, 1},
        {M::First, 40, 1},  {M::Last, 3, 70}};
    for (const auto& [move, from, to] : cases) {
        EXPECT_EQ(selects(move, from), to) << "move " << static_cast<int>(move) << " from " << from;
    }

    WebCollection narrow(14, {{"text", 40}});
    const CollectionScreens one = narrow.Screens();
    for (int item = 1; item <= 14; ++item) {
        for (MenuMove across : {MenuMove::Right, MenuMove::Left}) {
            // 0 can stand for a refusal because items are numbered from 1.
            EXPECT_EQ(one.menu.moves[static_cast<std::size_t>(across)][item], 0)
                << "a menu of one column refuses Right and Left";
        }
    }
}

// The reader from start-up through a key script, over a collection in a folder.
struct ReaderRun {
    // The whole run happens here, until the script has no more keys, so the members then show the
    // state after the last key.
    ReaderRun(const std::filesystem::path& directory, std::string_view keys)
        : terminal(keys), reader(terminal, tones, clock, directory) {
        EXPECT_THROW(RunReader(reader), ScriptEnded);
    }
    // Members are initialised in the order of their declaration, whatever the initialiser list
    // says: terminal, tones and clock must stay above the reader, which is built from them.
    ScriptedTerminal terminal;
    RecordingToneDevice tones;
    FixedClock clock{Year};
    Reader reader;

    // The page on screen in the viewer, or 0 once the viewer has been left (the menu's
    // command bar offers no Continue).
    int PageShown() const {
        const bool inViewer =
            ImageText(reader.console.Screen(), 1, 2, 80).find("Continue") != std::string::npos;
        // Pages count from 1, which leaves 0 free for "not in the viewer". The minusPage and
        // plusPage of a page are held to the same rule, so a move that leaves the document must be
        // 0 there too.
        return inViewer ? reader.viewer.CurrentPage : 0;
    }
};

TEST(WebScreens, PagesAndSectionMovesAreTheViewers) {
    WebCollection collection(1, ThreeSections, 1);
    const DocumentScreens document = collection.Screens().documents[0];
    ASSERT_EQ(document.pages.size(), 6u);
    EXPECT_EQ(document.pageCount, 6);

    std::string keys = "Enter";
    // The script grows by one PgDn a round: page 3 is reached with "Enter PgDn PgDn". Every run
    // starts a new reader, so a Minus or Plus tried on one page cannot disturb the next.
    for (int page = 1; page <= 6; ++page, keys += " PgDn") {
        SCOPED_TRACE(keys);
        const PageScreen& shown = document.pages[page - 1];
        EXPECT_EQ(shown.screen,
                  ReaderRun(collection.directory.path(), keys).reader.console.Screen());
        EXPECT_EQ(shown.minusPage,
                  ReaderRun(collection.directory.path(), keys + " Minus").PageShown());
        EXPECT_EQ(shown.plusPage,
                  ReaderRun(collection.directory.path(), keys + " Plus").PageShown());
    }
}

TEST(WebScreens, PageLinesKeepTheirTextAndTheRowTheyStandOn) {
    // Codes 10 and 30 take one row more than the others: from row 4 the title leads to row 6 and
    // the body line to row 8, while code 12 takes a single row and puts "end" on row 9.
    WebCollection collection(1, {{"Title", 10}, {"  body  ", 30}, {"odd", 12}, {"end", 40}});
    const PageScreen page = collection.Screens().documents[0].pages[0];
    ASSERT_EQ(page.lines.size(), 4u);
    const std::vector<std::pair<std::string, int>> expected = {
        {"Title", 4}, {"  body  ", 6}, {"odd", 8}, {"end", 9}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(page.lines[i].text, expected[i].first);
        EXPECT_EQ(page.lines[i].row, expected[i].second);
    }
}

TEST(WebScreens, ADocumentWithoutTextStillHasItsFirstPage) {
    WebCollection collection(1, {});
    EXPECT_EQ(collection.Screens().documents[0].pages.size(), 1u);
}

TEST(WebScreens, TheFindDialogsAreTheReadersOwn) {
    WebCollection collection(2, {{"text", 40}});
    const SearchDialogs dialogs = collection.Screens().dialogs;
    EXPECT_EQ(dialogs.fieldCell, 12 * 80 + 26);  // column 27, row 13
    EXPECT_EQ(dialogs.fieldWidth, 28);
    ASSERT_EQ(dialogs.notFound.size(), 28u);
    // The report of a text of n characters shows the text in n cells of row 13.
    for (std::size_t n = 1; n <= 28; ++n) {
        ASSERT_EQ(dialogs.notFoundTextCells[n - 1].size(), n);
        EXPECT_EQ(dialogs.notFoundTextCells[n - 1][0] / 80, 12);
    }
    // An overlay is a list of cell writes, so a cell that is not found in it is one the dialog
    // leaves as it was.
    const auto written = [](const Overlay& overlay, int cell) {
        return std::any_of(overlay.begin(), overlay.end(),
                           [cell](const CellWrite& write) { return write.cell == cell; });
    };
    EXPECT_TRUE(written(dialogs.findPrompt, 23 * 80));  // the hint on line 24
    EXPECT_FALSE(written(dialogs.findPrompt, 0));       // nothing of line 1
    EXPECT_TRUE(written(dialogs.explainContinue, 10 * 80 + 21));
    // The low four bits are the text colour, 16 times 7 is the background and 128 is the blink
    // bit, 252 in all.
    EXPECT_EQ(dialogs.foundAttribute, 12 + 128 + 16 * 7);  // FoundTextColours 12 on 7, blinking
}

TEST(WebExport, EveryDocumentHasItsPageAndEveryPageItsAddress) {
    WebCollection collection(2, ThreeSections, 1);
    const BuildOutput site = ExportWebSite(collection.directory.path(), Year);
    for (const char* name : {"index.html", "1.html", "2.html", "3.html", "4.html", "collection.js",
                             "reader.js", "reader.css"}) {
        EXPECT_TRUE(site.files.count(name)) << name;
    }
    const std::string& page = site.files.at("3.html");
    for (int k = 1; k <= 6; ++k) {
        EXPECT_NE(page.find("id=\"page-" + std::to_string(k) + "\""), std::string::npos) << k;
    }
    EXPECT_NE(page.find("aria-label=\"Page 6 of 6\""), std::string::npos);
    // Items open their documents without scripts.
    EXPECT_NE(site.files.at("index.html").find("<a href=\"2.html\""), std::string::npos);
    EXPECT_NE(site.files.at("index.html").find("<a href=\"4.html\""), std::string::npos);
}

TEST(WebExport, TextIsEscapedAndNoFileNamesAnAddressOnTheWeb) {
    WebCollection collection(1, {{"<script>alert(\"&\")</script> https://example.org", 20},
                                 {"see http://example.org/\xFB", 40}});
    const BuildOutput site = ExportWebSite(collection.directory.path(), Year);
    for (const auto& [name, bytes] : site.files) {
        // The lower-case copy catches a scheme written in capitals as well. The searches include
        // the colon, so the host name itself may stay in the page, as the last expectation needs.
        std::string lower = bytes;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(lower.find("http:"), std::string::npos) << name;
        EXPECT_EQ(lower.find("https:"), std::string::npos) << name;
        EXPECT_EQ(bytes.find("<script>alert"), std::string::npos) << name;
    }
    EXPECT_NE(site.files.at("1.html").find("&lt;script&gt;alert(&quot;&amp;&quot;)"),
              std::string::npos);
    // Byte 0xFB is the square root sign in code page 437; the page must hold it as the Unicode
    // character.
    EXPECT_NE(site.files.at("1.html").find("example.org/\u221A"), std::string::npos);
}

TEST(WebExport, AMissingOrBrokenFileIsAnErrorNamingIt) {
    WebCollection missing(3, {{"text", 40}});
    // With 3 items, 4.DAT is the first extra document, so this also shows that a file off the item
    // list is required.
    std::filesystem::remove(missing.directory.path() / "4.DAT");
    try {
        ExportWebSite(missing.directory.path(), Year);
        ADD_FAILURE() << "no error";
    } catch (const SourceError& error) {
        EXPECT_EQ(error.diagnostic().place.file, "4.DAT");
    }

    WebCollection noSettings(1, {{"text", 40}});
    std::filesystem::remove(noSettings.directory.path() / "MENU.DAT");
    EXPECT_THROW(ExportWebSite(noSettings.directory.path(), Year), SourceError);

    WebCollection broken(1, {{"text", 40}});
    std::vector<std::string> lines = MenuDatLines(1);
    lines[11] = "twelve";
    WriteMenuDat(broken.directory.path(), lines);
    try {
        ExportWebSite(broken.directory.path(), Year);
        ADD_FAILURE() << "no error";
    } catch (const SourceError& error) {
        EXPECT_EQ(error.diagnostic().Text(), "MENU.DAT:12: the line holds no number");
    }
}

}  // namespace
}  // namespace vellumark::testing
