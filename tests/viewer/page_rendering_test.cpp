/*
 * Checks what the page, page number, title and bar drawing functions put into an 80-column screen
 * image. FillFrame first lays down dots in a known colour, so a test can tell a written cell from
 * an untouched one. The page tests copy that frame to the screen, draw over it and also look at
 * the document's position to see how far the page was read. The other drawing tests read Store4,
 * where those functions write. The last test covers the blank-stripping helpers.
 */
#include "viewer/page_rendering.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "viewer_test_support.h"

namespace vellumark {
namespace {

using namespace vellumark::testing;

// A console with the frame on screen and a document of the given lines open at record 2.
struct PageFixture {
    // FillFrame fills Store4, so the frame must be restored to the screen before a page is drawn
    // over it. Records 0 and 1 of a document are its header, so the first of the given lines is
    // record 2, and DrawPage starts reading from the current position.
    explicit PageFixture(const std::vector<DocumentLine>& lines) {
        UseViewerColours(test.reader.settings);
        FillFrame(test.console());
        test.console().RestoreScreen(StoreId::Store4);
        WriteDocument(test.reader.directory, 1, "Title", lines);
        EXPECT_TRUE(document().Open(test.reader.directory / "1.DAT"));
        document().Seek(2);
    }
    Document& document() { return test.reader.document; }
    void Draw() { DrawPage(test.console(), document(), test.reader.settings, test.reader.search); }
    // Marking needs both values: the flag and the text. The tests give the text in capitals,
    // whatever case the document lines have.
    void Find(const std::string& match) {
        test.reader.search.FoundFlag = 1;
        test.reader.search.SearchMatch = match;
    }
    // A row counts as untouched when its 80 characters are still the dots of FillFrame. The colour
    // is sampled in column 1.
    bool RowUntouched(int row) const {
        return test.TextAt(1, row, 80) == std::string(80, '.') &&
               test.AttributeAt(1, row) == attr::Frame;
    }
    TestReader test;
};

TEST(DrawPage, EachLineCodeHasItsColoursRowsAndPageEnd) {
    struct Case {
        std::int16_t code;
        std::optional<int> attribute;  // nothing drawn when empty
        bool extraRow;
        bool endsPage;
    };
    // Code 10 draws its text and leaves an empty row below it, code 40 ends the page after its own
    // row, and 12, -1 and 100 draw nothing but still use up a row, so the next line lands on row
    // 5.
    const std::vector<Case> cases = {
        {0, attr::Title, false, false},        {10, attr::Title, true, false},
        {15, attr::TextBody, false, false},    {20, attr::TextBody, false, false},
        {25, attr::Highlighted, false, false}, {30, attr::TextBody, true, false},
        {35, attr::Highlighted, true, false},  {40, attr::TextBody, false, true},
        {50, attr::TextBody, false, true},     {60, attr::Highlighted, false, true},
        {70, attr::Highlighted, false, true},  {80, attr::Title, false, true},
        {90, attr::Title, false, true},        {99, attr::TextBody, false, false},
        {12, std::nullopt, false, false},      {-1, std::nullopt, false, false},
        {100, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The records are 2, 3 and 4. When the tested code ends the page, reading stops at
        // position 3. Otherwise "Next" is read as well and its code 40 stops at position 4, so
        // "After" must never appear.
        PageFixture page({{"Word", c.code}, {"Next", 40}, {"After", 40}});
        page.Draw();
        if (c.attribute) {
            // Text starts at column 3 on row 4, the first row of a page. "Word" fills columns 3 to
            // 6, and the dots in 2 and 7 show that nothing is written beside it.
            EXPECT_EQ(page.test.TextAt(2, 4, 6), ".Word.");
            EXPECT_EQ(page.test.AttributeAt(3, 4), *c.attribute);
            EXPECT_EQ(page.test.AttributeAt(7, 4), attr::Frame);
        } else {
            EXPECT_TRUE(page.RowUntouched(4));
        }
        // The first line is on row 4. An extra row leaves row 5 as frame and moves the next line
        // from 5 to 6.
        const int nextRow = c.extraRow ? 6 : 5;
        if (c.extraRow) {
            EXPECT_TRUE(page.RowUntouched(5));
        }
        if (c.endsPage) {
            EXPECT_TRUE(page.RowUntouched(5));
            EXPECT_EQ(page.document().Position(), 3);
        } else {
            EXPECT_EQ(page.test.TextAt(3, nextRow, 4), "Next");
            EXPECT_TRUE(page.RowUntouched(nextRow + 1));
            EXPECT_EQ(page.document().Position(), 4);
        }
    }
}

TEST(DrawPage, IndentationKeepsTextAtItsOwnColumnAndBlanksShowTheFrame) {
    PageFixture page({{"   Three  blanks   ", 20}, {"", 20}, {"    ", 20}, {"x", 40}});
    page.Draw();
    // Three leading blanks move the text from column 3 to column 6. Its 13 characters, with both
    // inner blanks, end at column 18, and the trailing blanks leave the frame visible from column
    // 19.
    EXPECT_EQ(page.test.TextAt(1, 4, 22), ".....Three  blanks....");
    EXPECT_EQ(page.test.AttributeAt(11, 4), attr::TextBody);  // a blank inside the line
    EXPECT_EQ(page.test.AttributeAt(5, 4), attr::Frame);
    // Column 5 lies under a leading blank and column 19 under a trailing one. Neither may take the
    // text colour, or the frame would show a coloured gap.
    EXPECT_EQ(page.test.AttributeAt(19, 4), attr::Frame);
    EXPECT_TRUE(page.RowUntouched(5));  // an empty text takes its row
    EXPECT_TRUE(page.RowUntouched(6));
    EXPECT_EQ(page.test.TextAt(3, 7, 1), "x");
}

TEST(DrawPage, FullLineReachesColumn78) {
    // The widest line that fits: 76 characters from column 3 end at column 78, which leaves two
    // frame cells on both sides.
    const std::string full(76, 'M');
    PageFixture page({{full, 40}});
    page.Draw();
    EXPECT_EQ(page.test.TextAt(1, 4, 80), ".." + full + "..");
}

// The five lines land on rows 4, 6, 7, 8 and 9, because code 10 takes row 5 as well. The match is
// in capitals while the lines hold "word" and "WoRd", so the comparison must ignore case and the
// mark must keep the characters of the document.
TEST(DrawPage, FoundTextBlinksInItsStoredCaseOnceOnEveryLineThatHoldsIt) {
    PageFixture page({{"A heading with word", 10},
                      {"  the word and the word again", 20},
                      {"hidden word", 12},
                      {"nothing here", 20},
                      {"WoRd at the end", 40}});
    page.Find("WORD");
    page.Draw();
    // The code-10 line is marked on its own row, not on the empty row below.
    EXPECT_EQ(page.test.TextAt(18, 4, 4), "word");
    // "A heading with " is 15 characters long, so the word fills columns 18 to 21. Checking 17 as
    // well shows that the mark does not start early.
    EXPECT_EQ(page.test.AttributeAt(18, 4), attr::FoundBlinking);
    EXPECT_EQ(page.test.AttributeAt(21, 4), attr::FoundBlinking);
    EXPECT_EQ(page.test.AttributeAt(17, 4), attr::Title);
    EXPECT_TRUE(page.RowUntouched(5));
    // Only the first occurrence on a line.
    EXPECT_EQ(page.test.TextAt(9, 6, 4), "word");
    // Two leading blanks and "the " put the first match at columns 9 to 12. The second one, at
    // column 22, keeps the normal text colour.
    EXPECT_EQ(page.test.AttributeAt(9, 6), attr::FoundBlinking);
    EXPECT_EQ(page.test.AttributeAt(12, 6), attr::FoundBlinking);
    EXPECT_EQ(page.test.AttributeAt(13, 6), attr::TextBody);
    EXPECT_EQ(page.test.TextAt(22, 6, 4), "word");
    EXPECT_EQ(page.test.AttributeAt(22, 6), attr::TextBody);
    // A line whose code draws nothing still gets its mark.
    EXPECT_EQ(page.test.TextAt(1, 7, 14), ".........word.");
    EXPECT_EQ(page.test.AttributeAt(10, 7), attr::FoundBlinking);
    EXPECT_EQ(page.test.AttributeAt(3, 8), attr::TextBody);
    EXPECT_EQ(page.test.TextAt(3, 9, 4), "WoRd");
    EXPECT_EQ(page.test.AttributeAt(3, 9), attr::FoundBlinking);
}

// A search text may be left over from an earlier search, so it must not be marked while FoundFlag
// is unset.
TEST(DrawPage, NoMarksWithoutFoundFlag) {
    PageFixture page({{"word", 40}});
    page.test.reader.search.SearchMatch = "WORD";
    page.Draw();
    EXPECT_EQ(page.test.AttributeAt(3, 4), attr::TextBody);
}

TEST(DrawPage, PageLongerThanTheScreenIsCutAtTheBottomAndStillReadToItsEnd) {
    // Code 30 takes two rows, so the text falls on rows 4, 6 and so on up to 24, which shows 11 of
    // the 30 lines. The search text is set so that marks on the lines below the screen have to be
    // cut too.
    std::vector<DocumentLine> lines(30, DocumentLine{"row", 30});
    lines.push_back({"end", 40});
    lines.push_back({"page 2", 40});
    PageFixture page(lines);
    page.Find("ROW");
    page.Draw();
    EXPECT_EQ(page.test.TextAt(3, 24, 3), "row");
    EXPECT_TRUE(page.RowUntouched(25));
    // The 30 rows and the "end" record are read although most of them do not fit. Otherwise the
    // next page would start in the middle of this one.
    EXPECT_EQ(page.document().Position(), 2 + 31);
    // DrawPage changes the screen image without presenting it; that is left to the caller.
    EXPECT_EQ(page.test.terminal.presents, 0);
}

TEST(DrawPage, FileEndingInsideThePageEndsThePage) {
    // Neither line has a page-end code, so the end of the file is what has to stop the drawing.
    PageFixture page({{"one", 20}, {"two", 20}});
    page.Draw();
    EXPECT_EQ(page.test.TextAt(3, 5, 3), "two");
    EXPECT_TRUE(page.document().AtEnd());
    page.Draw();  // at the end nothing is read or drawn
    EXPECT_EQ(page.test.TextAt(3, 5, 3), "two");
}

TEST(ShowPageNumber, NumbersEndInColumn78AndAreCutToThreeCharacters) {
    struct Case {
        int page, count, column;
        std::string text;
    };
    // The column is where the four leading blanks start, counted back from column 78. "    Page 7
    // of 12" has 16 characters, so it starts at 78 - 16 + 1 = 63. Cutting 1000 and 20000 to three
    // characters keeps the text within 19 cells, starting at column 60.
    const std::vector<Case> cases = {
        {7, 12, 63, "    Page 7 of 12"},
        {10, 12, 62, "    Page 10 of 12"},
        {1, 1, 64, "    Page 1 of 1"},
        {123, 456, 60, "    Page 123 of 456"},
        {1000, 20000, 60, "    Page 100 of 200"},
        {-5, 0, 63, "    Page -5 of 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestReader test;
        UseViewerColours(test.reader.settings);
        FillFrame(test.console());
        ShowPageNumber(test.console(), test.reader.settings, c.page, c.count);
        const ScreenImage& store = test.console().Store(StoreId::Store4);
        EXPECT_EQ(ImageText(store, c.column, 2, 80 - c.column + 1), c.text + "..");
        // A cell is two bytes, the character and then its attribute, hence the + 1.
        EXPECT_EQ(store[CellOffset(c.column, 2) + 1], attr::Bar);
        EXPECT_EQ(store[CellOffset(78, 2) + 1], attr::Bar);
        // The bar colour reaches back to column 63 even when the text starts at 64. With a start
        // at 63 or further left, the cell just before the text keeps the frame colour.
        EXPECT_EQ(store[CellOffset(c.column - 1, 2) + 1], c.column <= 63 ? attr::Frame : attr::Bar);
        EXPECT_EQ(test.TextAt(60, 2, 1), " ");  // the screen itself is not touched
    }
}

// The first call fills columns 60 to 78 with its "Page" at 64 to 67. The second starts at 63, and
// its four blanks cover what was left at 64 to 66. Columns 60 to 62 are still blank from the first
// call, which gives seven blanks after the dot.
TEST(ShowPageNumber, ShorterNumberClearsWhatALongerOneLeft) {
    TestReader test;
    UseViewerColours(test.reader.settings);
    FillFrame(test.console());
    ShowPageNumber(test.console(), test.reader.settings, 100, 200);
    ShowPageNumber(test.console(), test.reader.settings, 7, 12);
    EXPECT_EQ(ImageText(test.console().Store(StoreId::Store4), 59, 2, 22),
              ".       Page 7 of 12..");
}

TEST(DrawTitleLine, ResetsLineOneThenCentresTheTitle) {
    TestReader test;
    Settings& settings = test.reader.settings;
    UseViewerColours(settings);
    FillFrame(test.console());
    const ScreenImage& store = test.console().Store(StoreId::Store4);

    DrawTitleLine(test.console(), settings, "A much longer title than the next");
    DrawTitleLine(test.console(), settings, "Short");
    EXPECT_EQ(ImageText(store, 1, 1, 80).substr(0, 37), PatternLine("\xB0\xB1").substr(0, 37));
    EXPECT_EQ(ImageText(store, 38, 1, 5), "Short");  // 40 - 5 div 2
    EXPECT_EQ(store[CellOffset(38, 1) + 1], attr::Line1);
    // String index 42 is column 43, so the pattern must continue in step with the start of the
    // line and not begin again after the title.
    EXPECT_EQ(ImageText(store, 43, 1, 38), PatternLine("\xB0\xB1").substr(42));
    EXPECT_EQ(store[CellOffset(43, 1) + 1], attr::Pattern);
    EXPECT_EQ(store[CellOffset(1, 2) + 1], attr::Frame);

    settings.PatternOnLines1And25 = 0;
    // An empty title writes no character, so what is left is the reset line itself: blanks in the
    // Line1 colour when the pattern is off.
    DrawTitleLine(test.console(), settings, "");
    EXPECT_EQ(ImageText(store, 1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(store[CellOffset(40, 1) + 1], attr::Line1);
}

TEST(PrepareViewerFrame, BarsAndFooterWithAndWithoutPrintAndSave) {
    for (int printSave : {0, 1}) {
        SCOPED_TRACE(printSave);
        TestReader test;
        Settings& settings = test.reader.settings;
        UseViewerColours(settings);
        settings.PrintSaveEnabled = static_cast<std::uint8_t>(printSave);
        FillFrame(test.console());
        PrepareViewerFrame(test.console(), settings);
        const ScreenImage& store = test.console().Store(StoreId::Store4);
        const auto attributeAt = [&](int column, int row) {
            return store[CellOffset(column, row) + 1];
        };

        EXPECT_EQ(ImageText(store, 1, 2, 80),
                  PadTo(printSave ? "  <Esc>   Find   Continue   Return   Print   Save"
                                  : "  <Esc>   Find   Continue   Return",
                        80));
        // The letters inside <Esc> and the first letter of the other words are hot, while the
        // angle brackets keep the bar colour. Print and Save add their initials at columns 38 and
        // 46.
        std::vector<int> hotColumns = {4, 5, 6, 11, 18, 29};
        if (printSave) hotColumns.insert(hotColumns.end(), {38, 46});
        // The whole row is compared, so a hot cell in a wrong place fails as well as a missing
        // one.
        for (int column = 1; column <= 80; ++column) {
            const bool hot =
                std::find(hotColumns.begin(), hotColumns.end(), column) != hotColumns.end();
            EXPECT_EQ(attributeAt(column, 2), hot ? attr::HotKey : attr::Bar) << column;
        }

        EXPECT_EQ(ImageText(store, 1, 24, 80),
                  PadTo("  \x18\x19 <PgUp> <PgDn> <Home> <End> -+ to browse through text", 80));
        // Both arrows, the names inside the brackets and the signs - and + are hot. For example,
        // <PgUp> has its brackets at columns 6 and 11 and its letters at 7 to 10.
        const std::vector<int> hot24 = {3,  4,  7,  8,  9,  10, 14, 15, 16, 17,
                                        21, 22, 23, 24, 28, 29, 30, 33, 34};
        for (int column = 1; column <= 80; ++column) {
            const bool hot = std::find(hot24.begin(), hot24.end(), column) != hot24.end();
            EXPECT_EQ(attributeAt(column, 24), hot ? attr::HotKey : attr::Bar) << column;
        }

        // The pattern is on: lines 1 and 25 keep the frame, the footer is centred.
        EXPECT_EQ(ImageText(store, 1, 1, 80), std::string(80, '.'));
        EXPECT_EQ(ImageText(store, 34, 25, 13), ".Text footer.");  // 40 - 11 div 2 = 35
        EXPECT_EQ(attributeAt(35, 25), attr::Line25);
        EXPECT_EQ(attributeAt(34, 25), attr::Frame);
        EXPECT_EQ(ImageText(store, 1, 3, 80), std::string(80, '.'));
        EXPECT_EQ(test.TextAt(1, 2, 1), " ");  // only the store is written
    }
}

TEST(PrepareViewerFrame, WithoutPatternBlanksLinesOneAndTwentyFive) {
    TestReader test;
    Settings& settings = test.reader.settings;
    UseViewerColours(settings);
    settings.PatternOnLines1And25 = 0;
    FillFrame(test.console());
    PrepareViewerFrame(test.console(), settings);
    const ScreenImage& store = test.console().Store(StoreId::Store4);
    EXPECT_EQ(ImageText(store, 1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(store[CellOffset(80, 1) + 1], attr::Line1);
    EXPECT_EQ(ImageText(store, 1, 25, 80), PadTo(std::string(34, ' ') + "Text footer", 80));
    // Both blanked lines take the Line1 colour, row 25 too. Line25 is used for the footer text
    // alone.
    EXPECT_EQ(store[CellOffset(1, 25) + 1], attr::Line1);
    EXPECT_EQ(store[CellOffset(35, 25) + 1], attr::Line25);
}

TEST(PrepareViewerFrame, OverlongFooterIsCutToTheScreen) {
    TestReader test;
    Settings& settings = test.reader.settings;
    UseViewerColours(settings);
    settings.TextFooterText = std::string(100, 'F');
    FillFrame(test.console());
    PrepareViewerFrame(test.console(), settings);
    // Starting at column 40 - 50, the text runs from cell 70 of line 24 to the last cell.
    const ScreenImage& store = test.console().Store(StoreId::Store4);
    EXPECT_EQ(ImageText(store, 69, 24, 12), " FFFFFFFFFFF");
    EXPECT_EQ(ImageText(store, 1, 25, 80), std::string(80, 'F'));
}

TEST(Blanks, OnlyCharacter32IsABlank) {
    struct Case {
        std::string text, stripped, trimmed;
        int count;
    };
    // Tabs and zero characters count as text, so they stop the stripping from either side. The
    // count is the number of leading blanks removed, which is the whole length for a text of
    // blanks alone.
    const std::vector<Case> cases = {
        {"   abc  ", "abc  ", "   abc", 3},
        {"", "", "", 0},
        {"    ", "", "", 4},
        {"\t x \t", "\t x \t", "\t x \t", 0},
        {std::string(1, '\0') + " ", std::string(1, '\0') + " ", std::string(1, '\0'), 0},
    };
    for (const Case& c : cases) {
        // Both helpers change their argument in place, so they get separate copies of the text.
        std::string stripped = c.text;
        EXPECT_EQ(StripLeadingBlanks(stripped), c.count);
        EXPECT_EQ(stripped, c.stripped);
        std::string trimmed = c.text;
        TrimTrailingBlanks(trimmed);
        EXPECT_EQ(trimmed, c.trimmed);
    }
}

}  // namespace
}  // namespace vellumark
