/*
 * Checks printing from the document viewer: the bytes that reach a capturing printer, the menus
 * and prompts on the way, the pauses between cut sheets and the report of a failure. A test writes
 * a document, then View opens it and plays a key script. View returns false when the keys run out
 * with the viewer still open, so a script that stops early shows the screen at that moment. Each
 * View starts again at the first page, but calls on one fixture share its printer, tones and
 * settings, which is why some tests clear them in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "output_fixture.h"

namespace vellumark::testing {
namespace {

// The keys after P for an unsectioned document: fanfold paper, then a key at the
// on-line prompt.
constexpr const char* FanfoldAllPages = "P End Enter Space";

// The closing lines are passed in because they differ with the section flag: a dashed line for
// flag 0, empty lines for the other flags tested.
std::string PrintedEveryKindOfLine(const std::string& closing) {
    return OutputOf(EveryKindOfLine, &LineCase::onPaper) + closing;
}

TEST(PrintAllPages, LaysOutEveryLineCodeAndHandlesTheMarks) {
    OutputFixture f;
    f.Write(DocumentOf(EveryKindOfLine));
    EXPECT_FALSE(f.View(std::string(FanfoldAllPages) + " Down"));
    EXPECT_EQ(f.printer().bytes, PrintedEveryKindOfLine(Lines({"", Dashes, ""})));
    // One opening and one closing: the whole document is a single job, and the printer is released
    // after it.
    EXPECT_EQ(f.printer().opens, 1);
    EXPECT_EQ(f.printer().closes, 1);
    // End picked the second choice, fanfold, which is kept as 0.
    EXPECT_EQ(f.test.reader.PaperKind, 0);
    // Back on the same page; Down shows the next one.
    EXPECT_EQ(f.FirstRow(), "Mid. stop.");
    // Five records carry a code that ends a page: 40, 60, 80, 90 and 50.
    EXPECT_EQ(f.PageNumber(), "Page 2 of 5");
    EXPECT_EQ(f.test.reader.CancelFlag, 0);
}

TEST(PrintAllPages, Utf8GlyphsAndLineFeedsUnderTheDocumentsTitle) {
    OutputFixture f;
    f.test.reader.textForm = TextForm::Utf8;
    f.Write(GlyphLines, 0, "Guide \x18\x19");
    EXPECT_FALSE(f.View(FanfoldAllPages));
    // The first dashes are the separator that 0xFE in the last record causes, the second belong to
    // the closing lines. Each block is an empty line, the dashes and an empty line, so two empty
    // lines stand between them.
    EXPECT_EQ(f.printer().bytes, "Guide ↑↓\n\n┌─┐\n│ ←↑↓→ │\n\nEnds.♪\n\nab-\n\n" + Dashes +
                                     "\n\n\n" + Dashes + "\n\n");
    EXPECT_EQ(f.printer().title, "Guide ↑↓");
    // The queue shows the title in UTF-8 whatever form the job's bytes take.
    f.test.reader.textForm = TextForm::Dos;
    EXPECT_FALSE(f.View(FanfoldAllPages));
    EXPECT_EQ(f.printer().title, "Guide ↑↓");
}

TEST(PrintAllPages, OtherSectionFlagsPrintWholeWithoutAMenuAndEndWithEmptyLines) {
    for (int flag : {2, -1}) {
        SCOPED_TRACE(flag);
        OutputFixture f;
        // No menu asks for the paper here, so fanfold is set beforehand.
        f.test.reader.PaperKind = 0;
        f.Write(DocumentOf(EveryKindOfLine), flag);
        EXPECT_FALSE(f.View("P"));  // straight to the on-line prompt
        EXPECT_EQ(f.TextAt(24, 12, 33), "Make sure your printer is ON-LINE");
        EXPECT_FALSE(f.View("P Space"));
        EXPECT_EQ(f.printer().bytes, PrintedEveryKindOfLine(Lines({"", "", ""})));
    }
}

TEST(PrintSection, PrintsTheSectionOfThePageShown) {
    // Page 3 ends with code 40 and page 4 with 70, which ends the section. The section's first
    // record is followed by an empty line whatever its code, so "page 3" has one and "page 4" has
    // none.
    const std::string section2 =
        Lines({"Title", "", "page 3", "", "end 3", "page 4", "end 4", "", Dashes, ""});
    struct Case {
        std::string toPage;
        std::string printed;
        std::string pageAfterDown;  // empty: Down leaves the viewer
    };
    const std::vector<Case> cases = {
        {"", Lines({"Title", "", "page 1", "", "end 1", "page 2", "end 2", "", Dashes, ""}),
         "page 2"},
        {"Down Down", section2, "page 4"},       // the first page of its section
        {"Down Down Down", section2, "page 5"},  // the page that ends its section
        {"End",
         Lines({"Title", "", "page 5", "", "end 5", "page 6", "end 6", "page 7", "end 7", "",
                Dashes, ""}),
         ""},
    };
    // Enter takes the first scope choice, this section; End and Enter take fanfold; Space answers
    // the on-line prompt.
    const std::string print = " P Enter End Enter Space";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toPage);
        OutputFixture f;
        f.Write(SectionedPages(), 1);
        EXPECT_FALSE(f.View(c.toPage));
        const ScreenImage before = f.test.console().Screen();
        const std::int16_t page = f.viewer().CurrentPage;
        // The viewer opens at page 1 again, so the keys that lead to the page are repeated before
        // those that print.
        EXPECT_FALSE(f.View(c.toPage + print));
        EXPECT_EQ(f.printer().bytes, c.printed);
        EXPECT_EQ(f.test.console().Screen(), before);
        EXPECT_EQ(f.viewer().CurrentPage, page);
        // Printing reads records from other pages, so both the current page and the return point
        // must come back unchanged.
        EXPECT_EQ(f.viewer().returnPoint.page, page);
        if (c.pageAfterDown.empty()) {
            // Page 7 is the last one, where Down leaves the viewer and View returns true.
            EXPECT_TRUE(f.View(c.toPage + print + " Down"));
            continue;
        }
        EXPECT_FALSE(f.View(c.toPage + print + " Down"));
        EXPECT_EQ(f.viewer().CurrentPage, page + 1);
        EXPECT_EQ(f.FirstRow(), c.pageAfterDown);
    }
}

TEST(PrintSection, ASectionWhoseFirstRecordEndsItPrintsThatRecordAlone) {
    OutputFixture f;
    f.Write({{"only. line", 50}, {"next", 20}, {"end", 50}}, 1);
    EXPECT_FALSE(f.View("P Enter End Enter Space"));
    // Of the two empty lines in a row, the first follows the section's first record and the second
    // opens the closing lines.
    EXPECT_EQ(f.printer().bytes, Lines({"Title", "", "only. line", "", "", Dashes, ""}));
}

// When all pages are printed, a record with 0xFE is followed by a separator block. In a section
// the mark is only dropped, and 0xF9 still becomes a dash.
TEST(PrintSection, MarksAreHandledButNoSeparatorFollowsThem) {
    OutputFixture f;
    f.Write({{"first\xFE", 20},
             {"x\xFE"
              "y\xF9",
              20},
             {"end", 50}},
            1);
    EXPECT_FALSE(f.View("P Enter End Enter Space"));
    // The section's first record is written unchanged.
    EXPECT_EQ(f.printer().bytes,
              Lines({"Title", "", "first\xFE", "", "xy-", "end", "", Dashes, ""}));
}

TEST(PrintSection, AllPagesOfASectionedDocumentEndWithThreeEmptyLines) {
    OutputFixture f;
    f.Write(SectionedPages(), 1);
    // The first three Downs go to page 4, the one after P picks all pages. Starting in the middle
    // shows that printing still begins at page 1.
    EXPECT_FALSE(f.View("Down Down Down P Down Enter End Enter Space"));
    EXPECT_EQ(f.test.reader.PrintScope, 0);
    std::vector<std::string> expected = {"Title", ""};
    for (int k = 1; k <= 7; ++k) {
        // Unlike in a section, no empty line follows the first record.
        expected.push_back("page " + std::to_string(k));
        expected.push_back("end " + std::to_string(k));
    }
    for (int k = 0; k < 3; ++k) expected.push_back("");
    EXPECT_EQ(f.printer().bytes, Lines(expected));
}

// ---- Menus -------------------------------------------------------------------------

TEST(PrintMenus, ScopeMenuIsDrawnUnderPrintWithTheFirstChoiceHighlighted) {
    OutputFixture f;
    f.Write(SectionedPages(), 1);
    EXPECT_FALSE(f.View("P"));
    ExpectMenuShown(f, {" Print ", 37, 35, 3, 24, " Print this section ", " Print all pages    ",
                        "  Print only the present section, not all pages"});
    EXPECT_EQ(f.tones().tones.back(), (std::pair<int, int>{1200, 50}));
}

TEST(PrintMenus, KeysMoveTheHighlightWithWrapAround) {
    struct Case {
        std::string keys;
        int highlighted;
        int moves;
        int invalids;
    };
    // With two choices a second Down wraps back to the first. End on the last choice still counts
    // as a move, though the highlight stays; keys without a meaning in the menu are refused and
    // leave it alone.
    const std::vector<Case> cases = {
        {"Down", 2, 1, 0},     {"Down Down", 1, 2, 0}, {"Up", 2, 1, 0},
        {"PgDn", 2, 1, 0},     {"PgUp PgUp", 1, 2, 0}, {"End", 2, 1, 0},
        {"End Home", 1, 2, 0}, {"End End", 2, 2, 0},   {"Down X Left F10", 2, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        OutputFixture f;
        f.Write(SectionedPages(), 1);
        EXPECT_FALSE(f.View("P " + c.keys));
        // The choices are 1 and 2, so 3 minus one gives the other. The box starts at row 3, which
        // puts choice k on row 3 + k.
        const int other = 3 - c.highlighted;
        EXPECT_EQ(f.AttributeAt(40, 3 + c.highlighted), BarHighlightAttribute);
        EXPECT_EQ(f.AttributeAt(40, 3 + other), attr::Bar);
        // The hints differ right after "Print", so 40 cells are enough to tell them apart.
        EXPECT_EQ(f.TextAt(1, 24, 40),
                  PadTo(c.highlighted == 1 ? "  Print only the present section, not all pages"
                                           : "  Print all pages of this menu category",
                        40));
        EXPECT_EQ(f.tones().Moves(), c.moves);
        EXPECT_EQ(f.tones().Invalids(), c.invalids);
    }
}

TEST(PrintMenus, PaperMenuHangsBelowTheScopeMenuOrInItsPlace) {
    OutputFixture sectioned;
    sectioned.Write(SectionedPages(), 1);
    EXPECT_FALSE(sectioned.View("P Enter"));
    // The scope menu fills rows 3 to 6, so this one starts at row 7. Without a scope menu it opens
    // at row 3, directly under the word.
    ExpectMenuShown(sectioned, {" Print ", 37, 40, 7, 28, " Print to cut sheets    ",
                                " Print to fanfold paper ", "  Print to cut sheets"});
    EXPECT_EQ(sectioned.TextAt(37, 4, 20), " Print this section ");  // still under it
    EXPECT_FALSE(sectioned.View("P Enter Down"));
    EXPECT_EQ(sectioned.AttributeAt(42, 9), BarHighlightAttribute);
    EXPECT_EQ(sectioned.TextAt(1, 24, 80), PadTo("  Print to fanfold paper", 80));

    OutputFixture whole;
    whole.Write(SectionedPages(), 0);
    EXPECT_FALSE(whole.View("P"));
    ExpectMenuShown(whole, {" Print ", 37, 35, 3, 28, " Print to cut sheets    ",
                            " Print to fanfold paper ", "  Print to cut sheets"});
}

TEST(PrintMenus, EscInAMenuOrAtThePromptPrintsNothing) {
    // The three scripts stop at the scope menu, the paper menu and the on-line prompt in turn.
    for (const std::string keys : {"P Esc", "P Enter Esc", "P Enter Enter Esc"}) {
        SCOPED_TRACE(keys);
        OutputFixture f;
        f.Write(SectionedPages(), 1);
        EXPECT_FALSE(f.View("Down"));
        const ScreenImage page2 = f.test.console().Screen();
        f.tones().Clear();
        // The last Down reaches page 3 only if the cancelled print left the viewer working on page
        // 2.
        EXPECT_FALSE(f.View("Down " + keys + " Down"));
        EXPECT_EQ(f.printer().opens, 0);
        EXPECT_EQ(f.FirstRow(), "page 3");
        // Cleared so that the count below covers this run alone. A script with n spaces holds n +
        // 1 keys: "P Esc" gives 1 for the viewer and 2 for its keys, 3 in all.
        f.tones().Clear();
        EXPECT_FALSE(f.View("Down " + keys));
        EXPECT_EQ(f.test.console().Screen(), page2);
        // The viewer's own, then one for each key.
        EXPECT_EQ(f.tones().Selects(),
                  2 + static_cast<int>(std::count(keys.begin(), keys.end(), ' ')));
        EXPECT_EQ(f.test.reader.CancelFlag, 0);
    }
}

TEST(PrintMenus, OnLinePromptTakesAKeyTypedAhead) {
    OutputFixture f;
    f.Write(SectionedPages(), 0);
    EXPECT_FALSE(f.View("P Enter"));
    EXPECT_EQ(f.test.console().CharAt(21, 11), 218);  // box at 20, 11, 41 wide, 4 high
    EXPECT_EQ(f.test.console().CharAt(59, 14), 217);
    EXPECT_EQ(f.TextAt(24, 12, 33), "Make sure your printer is ON-LINE");
    EXPECT_EQ(f.TextAt(23, 13, 35), "<ANY KEY> to print, <Esc> to cancel");
    // The key names are coloured without their brackets: ANY KEY takes columns 24 to 30 and Esc 44
    // to 46.
    EXPECT_EQ(f.AttributeAt(24, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(30, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(31, 13), attr::Bar);
    EXPECT_EQ(f.AttributeAt(44, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(46, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(47, 13), attr::Bar);
    // Here the Esc typed ahead is accepted and cancels the job, unlike at the pause between
    // sheets, where such a key is dropped.
    EXPECT_FALSE(f.View("P Enter ^Esc Space"));
    EXPECT_EQ(f.printer().opens, 0);
    EXPECT_FALSE(f.View("P Enter Other"));  // an extended key prints, its scan code read too
    EXPECT_EQ(f.printer().opens, 1);
}

TEST(PrintMenus, PrintingBlinksOnLineTwentyFourOverTheViewerFrame) {
    OutputFixture f;
    f.Write(SectionedPages(), 0);
    std::string line24;
    int attribute = 0;
    std::string row12;
    // The message is gone once the job ends, so it has to be caught from inside a write.
    f.printer().onWrite = [&] {
        // What the terminal shows while the printer takes the lines.
        const ScreenImage& shown = f.test.terminal.lastPresented;
        // Only the first write is recorded, which shows that the message was up before any line
        // went out.
        if (!line24.empty()) return;
        line24 = ImageText(shown, 1, 24, 80);
        // A cell is a character followed by its attribute. Column 80 is looked at to show that the
        // colour runs to the end of the line.
        attribute = shown[CellOffset(80, 24) + 1];
        row12 = ImageText(shown, 24, 12, 33);
    };
    EXPECT_FALSE(f.View("P End Enter Space"));
    EXPECT_EQ(line24, PadTo("  Printing...", 80));
    EXPECT_EQ(attribute, BlinkingHotKeyAttribute);
    EXPECT_EQ(row12, std::string(33, '.'));  // the prompt is gone
}

TEST(PrintCommand, RefusedWhenPrintAndSaveAreNotOffered) {
    for (const std::string key : {"P", "S", "Alt+P", "Alt+S"}) {
        SCOPED_TRACE(key);
        OutputFixture f;
        f.test.reader.settings.PrintSaveEnabled = 0;
        f.Write(SectionedPages(), 1);
        // This run gives the untouched page to compare with; its tones are cleared so that only
        // those of the refused key's run are counted.
        EXPECT_FALSE(f.View(""));
        const ScreenImage page1 = f.test.console().Screen();
        f.tones().Clear();
        EXPECT_FALSE(f.View(key));
        // The viewer's BeepSelect on entry, then the refusal.
        EXPECT_EQ(f.tones().tones, (std::vector<std::pair<int, int>>{{1200, 50}, {180, 60}}));
        EXPECT_EQ(f.test.console().Screen(), page1);
        EXPECT_EQ(f.printer().opens, 0);
        EXPECT_FALSE(std::filesystem::exists(f.test.reader.directory / "SAVE.TXT"));
    }
}

// ---- Cut sheets --------------------------------------------------------------------

// An unsectioned document of one page of `lines` numbered lines.
std::vector<DocumentLine> NumberedLines(int lines, std::int16_t code = 20) {
    std::vector<DocumentLine> result;
    for (int k = 1; k <= lines; ++k) result.push_back({"line " + std::to_string(k), code});
    // Code 40 on the last record ends the page. There must be at least one line, as back() needs
    // an element.
    result.back().code = 40;
    return result;
}

std::string TitleAndNumberedLines(int from, int to) {
    std::vector<std::string> lines;
    if (from == 1) lines = {"Title", ""};
    for (int k = from; k <= to; ++k) lines.push_back("line " + std::to_string(k));
    return Lines(lines);
}

TEST(CutSheets, PauseComesAfterTheRecordThatPassesFiftySixLines) {
    OutputFixture f;
    f.Write(NumberedLines(120));
    // Title 2 + 55 lines = 57 counted lines.
    EXPECT_FALSE(f.View("P Enter Space"));
    EXPECT_EQ(f.printer().bytes, TitleAndNumberedLines(1, 55));
    EXPECT_EQ(f.test.console().CharAt(21, 11), 218);  // box at 20, 11, 41 wide, 5 high
    EXPECT_EQ(f.test.console().CharAt(59, 15), 217);
    EXPECT_EQ(f.TextAt(24, 12, 33), "Insert another sheet of paper and");
    EXPECT_EQ(f.TextAt(24, 13, 33), "make sure your printer is ON-LINE");
    EXPECT_EQ(f.TextAt(23, 14, 35), "<ANY KEY> to print, <Esc> to cancel");
    EXPECT_EQ(f.AttributeAt(24, 14), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(44, 14), attr::HotKey);
    EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Continue to print...", 80));
    EXPECT_EQ(f.AttributeAt(1, 24), attr::HotKey);
    EXPECT_FALSE(f.printer().isOpen);  // released when the keys ran out

    // The next sheet takes 57 lines (56 + 1) before the next pause; a key typed ahead
    // does not answer the pause.
    f.printer().bytes.clear();
    std::string afterPause;
    f.printer().onWrite = [&] {
        if (f.printer().writesInJob == 57 + 2) afterPause = f.TextAt(1, 24, 80);
    };
    EXPECT_FALSE(f.View("P Enter Space ^Esc Space Space"));
    EXPECT_EQ(afterPause, PadTo("  Printing...", 80));
    EXPECT_EQ(f.printer().bytes, TitleAndNumberedLines(1, 120) + Lines({"", Dashes, ""}));
    EXPECT_EQ(f.tones().Invalids(), 0);
}

TEST(CutSheets, EscAtThePauseEndsTheJobWithoutClosingLinesOrMessage) {
    OutputFixture f;
    f.Write(NumberedLines(80), 0);
    EXPECT_FALSE(f.View(""));
    const ScreenImage page1 = f.test.console().Screen();
    EXPECT_FALSE(f.View("P Enter Space Esc"));
    EXPECT_EQ(f.printer().bytes, TitleAndNumberedLines(1, 55));
    // A cancelled job still has to release the printer, just once.
    EXPECT_EQ(f.printer().closes, 1);
    EXPECT_EQ(f.test.console().Screen(), page1);
    EXPECT_EQ(f.test.reader.CancelFlag, 0);
    EXPECT_EQ(f.tones().Invalids(), 0);
}

TEST(CutSheets, CountedLinesFollowTheLineRules) {
    // Codes 10 count two lines; a code that prints nothing still counts one; the empty
    // line after a sentence is not counted; a separator counts two.
    struct Case {
        std::int16_t code;
        std::string text;
        // The smallest number of records that takes the count above 56. With code 10, 27 records
        // give 2 + 54 = 56 and do not pause, the 28th does; with the mark, 18 give 2 + 54 = 56 and
        // the 19th passes it.
        int recordsBeforePause;
    };
    const std::vector<Case> cases = {
        {10, "ten", 28},        // 2 + 2 * 28 = 58
        {15, "hidden", 55},     // 2 + 55
        {60, "Sentence.", 55},  // the empty lines are not counted
        {20, "mark\xFE", 19},   // 2 + 3 * 19 = 59
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        OutputFixture f;
        // A hundred records are enough for every case to reach its first pause, where the script
        // ends.
        std::vector<DocumentLine> lines(100, {c.text, c.code});
        lines.push_back({"end", 40});
        f.Write(lines);
        EXPECT_FALSE(f.View("P Enter Space"));
        EXPECT_EQ(f.TextAt(24, 12, 33), "Insert another sheet of paper and");
        // Writes are not the counted lines: a hidden record counts one and writes nothing, a
        // sentence counts one and writes two, a marked line counts three and writes four. The
        // leading 2 is the title.
        EXPECT_EQ(
            f.printer().writesInJob, 2 + c.recordsBeforePause * [&] {
                if (c.code == 15) return 0;
                if (c.code == 20) return 4;  // the line and the separator block
                return 2;
            }());
    }
}

TEST(CutSheets, SectionsCountFromTwoAndClosingLinesNeverCauseAPause) {
    // The count starts at 2, the title adds 2 and the section's first record nothing:
    // the 53rd record after the first makes 57.
    for (int records : {53, 54}) {
        SCOPED_TRACE(records);
        OutputFixture f;
        std::vector<DocumentLine> lines = NumberedLines(records);
        // Code 50 makes the last record end the section as well as its page.
        lines.back().code = 50;
        f.Write(lines, 1);
        EXPECT_FALSE(f.View("P Enter Enter Space"));
        const std::string printed =
            Lines({"Title", "", "line 1", ""}) + TitleAndNumberedLines(2, records);
        // With 53 records the count ends at 2 + 2 + 52 = 56, so the closing lines follow at once.
        // One record more makes 57, and the pause comes first.
        if (records == 53) {
            EXPECT_EQ(f.printer().bytes, printed + Lines({"", Dashes, ""}));
        } else {
            EXPECT_EQ(f.printer().bytes, printed);  // paused before the closing lines
            EXPECT_EQ(f.TextAt(24, 12, 33), "Insert another sheet of paper and");
        }
    }
}

// ---- Failures ----------------------------------------------------------------------

TEST(PrintFailure, IsReportedAndTheViewerComesBackToTheSamePage) {
    struct Case {
        std::string name;
        std::function<void(CapturingPrinter&)> fault;
        std::string keys;  // after P
        std::string printed;
        // A printer that never opened has nothing to close. After a failed write, or when closing
        // itself fails, it is closed exactly once and not tried again.
        int closes;
    };
    const std::string fanfold = "End Enter Space";
    const std::vector<Case> cases = {
        {"open", [](CapturingPrinter& p) { p.failOpen = true; }, fanfold, "", 0},
        {"third write", [](CapturingPrinter& p) { p.failFromWrite = 3; }, fanfold,
         Lines({"Title", ""}), 1},
        {"close", [](CapturingPrinter& p) { p.failClose = true; }, fanfold,
         TitleAndNumberedLines(1, 80) + Lines({"", Dashes, ""}), 1},
        {"close after Esc at a pause", [](CapturingPrinter& p) { p.failClose = true; },
         "Enter Space Esc", TitleAndNumberedLines(1, 55), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFixture f;
        std::vector<DocumentLine> lines = NumberedLines(80);
        // The second page gives Down somewhere to go after the report, which shows that the viewer
        // still works.
        lines[9].code = 40;  // page 1 ends at line 10
        f.Write(lines);
        EXPECT_FALSE(f.View(""));
        const ScreenImage page1 = f.test.console().Screen();
        // The fault stays set on the printer, so each later View in this case fails in the same
        // way until the printer is replaced.
        c.fault(f.printer());

        EXPECT_FALSE(f.View("P " + c.keys));
        EXPECT_EQ(f.printer().bytes, c.printed);
        EXPECT_EQ(f.printer().closes, c.closes);
        // The report waits for a key, and the printer must not be held during that time.
        EXPECT_FALSE(f.printer().isOpen);                 // released before the report
        EXPECT_EQ(f.test.console().CharAt(21, 12), 218);  // box at 20, 12, 41 wide, 3 high
        EXPECT_EQ(f.test.console().CharAt(59, 14), 217);
        EXPECT_EQ(f.TextAt(23, 13, 35), "Print failed! <ANY KEY> to continue");
        EXPECT_EQ(f.AttributeAt(23, 13), attr::Bar);
        EXPECT_EQ(f.AttributeAt(38, 13), attr::HotKey);
        EXPECT_EQ(f.AttributeAt(44, 13), attr::HotKey);
        EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Return to text", 80));
        EXPECT_EQ(f.TextAt(3, 4, 6), "line 1");  // over the page
        EXPECT_EQ(f.tones().tones.back(), (std::pair<int, int>{180, 60}));

        // A key typed ahead does not close the report; the page is as before.
        f.tones().Clear();
        EXPECT_FALSE(f.View("P " + c.keys + " ^Esc Space"));
        EXPECT_EQ(f.test.console().Screen(), page1);
        EXPECT_EQ(f.test.reader.CancelFlag, 0);
        EXPECT_EQ(f.tones().tones.back(), (std::pair<int, int>{1200, 50}));
        EXPECT_FALSE(f.View("P " + c.keys + " Space Down"));
        EXPECT_EQ(f.FirstRow(), "line 11");
        EXPECT_EQ(f.PageNumber(), "Page 2 of 2");

        // The next print runs to its end.
        f.printer() = CapturingPrinter{};
        EXPECT_FALSE(f.View("P Enter Space Space"));
        EXPECT_EQ(f.printer().bytes, TitleAndNumberedLines(1, 80) + Lines({"", Dashes, ""}));
    }
}

}  // namespace
}  // namespace vellumark::testing
