/*
 * Runs the document viewer on scripted keys and checks the screen, the tones and the reader's
 * state afterwards. A test either sees ViewDocument return, which means the viewer was left, or
 * sees ScriptEnded thrown when it asks for a key after the script is used up, which freezes it on
 * the page under test. The first tests cover entering, paging, leaving and refused keys on sound
 * documents. The later ones take a missing file and documents whose stored page count or page ends
 * do not match their content.
 */
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "viewer_test_support.h"

namespace vellumark {
namespace {

using namespace vellumark::testing;

// Seven pages of two records in three sections (pages 1-2, 3-4, 5-7); row 4 of page k
// reads "page k".
std::vector<DocumentLine> SectionedLines() {
    // Codes 40, 60 and 80 end a page inside a section, while 50, 70 and 90 end the section too.
    // They stand on pages 2, 4 and 7, which gives the three sections.
    const std::vector<std::int16_t> ends = {40, 50, 40, 70, 60, 80, 90};
    std::vector<DocumentLine> lines;
    for (std::size_t k = 1; k <= ends.size(); ++k) {
        lines.push_back({"page " + std::to_string(k), 20});
        lines.push_back({"end of page " + std::to_string(k), ends[k - 1]});
    }
    return lines;
}

// A reader whose menu screen reads "MENU" at the top left, with a viewer frame in Store4.
struct ViewerFixture {
    // With three items, document 4 is the first number past them, which the information test
    // relies on. The menu image is taken after "MENU" is written, so it can be compared with what
    // the viewer saves and restores.
    ViewerFixture() {
        UseViewerColours(test.reader.settings);
        test.reader.settings.ItemCount = 3;
        FillFrame(test.console());
        test.console().WriteAt(1, 1, "MENU", 15, 0);
        menuScreen = test.console().Screen();
    }
    // Runs ViewDocument(n) on the keys; true when the viewer was left before they ran out.
    bool View(int n, const std::string& keys) {
        // Calls can follow one another on the same fixture: the viewer is entered again at page
        // one, but tones, search and settings carry over unless a test resets them.
        test.terminal.Type(keys);
        try {
            ViewDocument(test.reader, n);
            return true;
        } catch (const ScriptEnded&) {
            // Running out of keys is the normal way to stop on a page, so the exception is turned
            // into a result and the screen can be examined.
            return false;
        }
    }
    // Six cells hold "page k" for one digit. Tests with more pages read a wider field.
    std::string PageText() const { return test.TextAt(3, 4, 6); }
    std::string PageNumber() const {
        // Columns 60 to 78 hold the longest page number. Shorter ones start further right, so the
        // blanks in front are dropped; a field of blanks alone would make substr throw.
        const std::string text = test.TextAt(60, 2, 19);
        return text.substr(text.find_first_not_of(' '));
    }
    const ViewerState& viewer() const { return test.reader.viewer; }

    TestReader test;
    ScreenImage menuScreen{};
};

TEST(Viewer, EnteringShowsPageOneInTheFrame) {
    ViewerFixture f;
    WriteDocument(f.test.reader.directory, 2, "Sectioned", SectionedLines(), 1);
    f.test.reader.SelectedItem = 2;
    EXPECT_FALSE(f.View(2, ""));
    EXPECT_EQ(f.test.tones.tones.front(), (std::pair<int, int>{1200, 50}));
    // The menu is saved in Store2 on entry, so that it can be put back when the viewer is left.
    EXPECT_EQ(f.test.console().Store(StoreId::Store2), f.menuScreen);
    EXPECT_EQ(f.PageText(), "page 1");
    EXPECT_EQ(f.test.TextAt(3, 5, 13), "end of page 1");
    EXPECT_EQ(f.PageNumber(), "Page 1 of 7");
    EXPECT_EQ(f.test.TextAt(36, 1, 9), "Sectioned");  // 40 - 9 div 2
    EXPECT_EQ(f.test.TextAt(1, 24, 4), "  \x18\x19");
    EXPECT_EQ(f.test.TextAt(1, 6, 80), std::string(80, '.'));
    EXPECT_EQ(f.viewer().CurrentDocument, 2);
    EXPECT_EQ(f.viewer().CurrentPage, 1);
    EXPECT_EQ(f.viewer().PageCount, 7);
    EXPECT_EQ(f.viewer().HasSections, 1);
    EXPECT_EQ(f.viewer().DocumentTitle, "Sectioned");
    // Page one consists of records 2 and 3, so a continued search starts at record 4.
    EXPECT_EQ(f.test.reader.search.ContinuePoint, 4);
    EXPECT_FALSE(f.test.reader.document.IsOpen());  // closed when the keys ran out
}

TEST(Viewer, OnePageDocumentLeavesByEveryMovingKeyButHomeAndEnd) {
    // With one page there is nowhere to move to, so a moving key leaves in either direction, with
    // one moving tone, which is also the last tone heard.
    for (const std::string key : {"Up", "PgUp", "Down", "PgDn", "Minus", "Plus"}) {
        SCOPED_TRACE(key);
        ViewerFixture f;
        WriteDocument(f.test.reader.directory, 1, "One", {{"only", 40}});
        f.test.reader.search.SearchMatch = "KEPT";
        EXPECT_TRUE(f.View(1, key));
        EXPECT_EQ(f.test.tones.tones.back(), (std::pair<int, int>{650, 10}));
        EXPECT_EQ(f.test.tones.Moves(), 1);
        EXPECT_EQ(f.test.reader.search.SearchMatch, "KEPT");  // paging out keeps the search
        EXPECT_FALSE(f.test.reader.document.IsOpen());
    }
    // Home and End never leave the viewer. On a single page both are already where they lead, so
    // they are refused with the error tone.
    for (const std::string key : {"Home", "End"}) {
        SCOPED_TRACE(key);
        ViewerFixture f;
        WriteDocument(f.test.reader.directory, 1, "One", {{"only", 40}});
        EXPECT_FALSE(f.View(1, key));
        EXPECT_EQ(f.test.tones.Invalids(), 1);
        EXPECT_EQ(f.test.tones.Moves(), 0);
    }
}

// Unlike paging out, Esc drops both the search text and the flag, and it ends with the same 1200
// tone as entering. PgDn comes first so that Esc is pressed away from page one.
TEST(Viewer, EscForgetsTheSearchAndLeaves) {
    ViewerFixture f;
    WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
    f.test.reader.search.SearchMatch = "GONE";
    f.test.reader.search.FoundFlag = 1;
    EXPECT_TRUE(f.View(1, "PgDn Esc"));
    EXPECT_EQ(f.test.reader.search.SearchMatch, "");
    EXPECT_EQ(f.test.reader.search.FoundFlag, 0);
    EXPECT_EQ(f.test.tones.tones.back(), (std::pair<int, int>{1200, 50}));
    EXPECT_FALSE(f.test.reader.document.IsOpen());
}

TEST(Viewer, PagingKeysMoveByPageAndSection) {
    struct Case {
        std::string keys;
        std::string page;  // row 4 afterwards
        int number;
    };
    // Minus goes to the first page of the current section, or to that of the section before when
    // already there: five times Down reaches page 6 and Minus gives 5, while four times Down
    // reaches 5 and Minus gives 3. Plus goes to the first page of the next section, so pages 1 and
    // 2 both lead to 3.
    const std::vector<Case> cases = {
        {"PgDn", "page 2", 2},
        {"Down Down Up", "page 2", 2},
        {"PgDn PgDn PgDn PgDn Home Down", "page 2", 2},
        {"End", "page 7", 7},
        {"End Up", "page 6", 6},
        {"End PgUp PgUp", "page 5", 5},
        {"Down Down Down Down Down Minus", "page 5", 5},  // middle of section 3
        {"Down Down Down Down Minus", "page 3", 3},       // first page of section 3
        {"Down Down Down Down Minus Minus", "page 1", 1},
        {"Down Minus", "page 1", 1},
        {"Plus", "page 3", 3},
        {"Down Plus", "page 3", 3},  // page 2 ends its section
        {"Plus Plus", "page 5", 5},
        {"End Home", "page 1", 1},
        {"End Minus", "page 5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ViewerFixture f;
        WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
        EXPECT_FALSE(f.View(1, c.keys));
        EXPECT_EQ(f.PageText(), c.page);
        EXPECT_EQ(f.PageNumber(), "Page " + std::to_string(c.number) + " of 7");
        EXPECT_EQ(f.viewer().CurrentPage, c.number);
        EXPECT_EQ(f.test.tones.Invalids(), 0);
    }
}

TEST(Viewer, ExitsAtTheEdgesOfTheDocument) {
    struct Case {
        std::string keys;
        int moves;
    };
    // The key that leaves counts as a move too. "Down PgUp PgUp" goes to page 2, back to 1 and
    // out, which makes three. Plus leaves from anywhere in the last section, as no section
    // follows: from page 5 after two steps, or from page 6 after five times Down.
    const std::vector<Case> cases = {
        {"Up", 1},
        {"Minus", 1},
        {"Down PgUp PgUp", 3},
        {"End Down", 2},
        {"End PgDn", 2},
        {"End Plus", 2},
        {"Plus Plus Plus", 3},  // from the first page of section 3
        {"Down Down Down Down Down Plus", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ViewerFixture f;
        WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
        EXPECT_TRUE(f.View(1, c.keys));
        // Proves that the last key caused the exit; leaving earlier would leave keys in the
        // script.
        EXPECT_TRUE(f.test.terminal.ScriptDone());
        EXPECT_EQ(f.test.tones.Moves(), c.moves);
        EXPECT_FALSE(f.test.reader.document.IsOpen());
    }
}

TEST(Viewer, HomeOnPageOneAndEndOnTheLastPageAreRefused) {
    ViewerFixture f;
    WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
    // Home is refused on page one, the first End moves to page 7 and the second is refused there:
    // two errors and one move.
    EXPECT_FALSE(f.View(1, "Home End End"));
    EXPECT_EQ(f.test.tones.Invalids(), 2);
    EXPECT_EQ(f.test.tones.Moves(), 1);
    EXPECT_EQ(f.PageText(), "page 7");
}

TEST(Viewer, OtherKeysAreRefusedAndLeaveTheScreenAlone) {
    ViewerFixture f;
    WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
    f.test.reader.search.FoundFlag = 1;
    // The first run supplies the screen to compare with. The tones are then cleared, and the
    // second run goes to the same page before it presses the eight keys that have no use here.
    EXPECT_FALSE(f.View(1, "PgDn"));
    const ScreenImage page2 = f.test.console().Screen();
    f.test.tones.Clear();
    EXPECT_FALSE(f.View(1, "PgDn F10 Left Right Enter X Space Ins Alt+D"));
    EXPECT_EQ(f.test.tones.Invalids(), 8);
    EXPECT_EQ(f.test.console().Screen(), page2);
}

// A refused Home does not redraw the page, so the blinking drawn on entry can still be seen after
// the flag has been cleared. The next page drawn would have no marks.
TEST(Viewer, MovingKeysEndTheFoundTextMarking) {
    ViewerFixture f;
    WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
    f.test.reader.search.SearchMatch = "PAGE";
    f.test.reader.search.FoundFlag = 1;
    EXPECT_FALSE(f.View(1, "Home"));  // refused, but the marking still ends
    EXPECT_EQ(f.test.reader.search.FoundFlag, 0);
    EXPECT_EQ(f.test.AttributeAt(3, 4), attr::FoundBlinking);  // page 1 was drawn found
}

// Document 4 lies beyond the three items, so showing it sets CurrentDocument but must leave the
// menu's selection at 2.
TEST(Viewer, InformationDocumentKeepsTheSelectedItem) {
    ViewerFixture f;
    WriteDocument(f.test.reader.directory, 4, "Information", {{"info", 40}});
    f.test.reader.SelectedItem = 2;
    EXPECT_TRUE(f.View(4, "Down"));
    EXPECT_EQ(f.viewer().CurrentDocument, 4);
    EXPECT_EQ(f.test.reader.SelectedItem, 2);
}

// The counts equal page-end codes on purpose. Record 1 holds the page count just before the first
// text record, and a search backwards for the start of page one must not take it for the end of an
// earlier page.
TEST(Viewer, PageCountLikeAPageEndIsStillPageOne) {
    for (int count : {40, 60, 80}) {
        SCOPED_TRACE(count);
        ViewerFixture f;
        std::vector<DocumentLine> lines;
        for (int k = 1; k <= count; ++k) {
            lines.push_back({"page " + std::to_string(k), 20});
            // Even pages end with 50, so sections are two pages long. "Down Down Minus" goes to
            // page 3, the start of the second section, and from there back to page 1.
            lines.push_back({"end", static_cast<std::int16_t>(k % 2 == 0 ? 50 : 40)});
        }
        WriteDocument(f.test.reader.directory, 1, "Doc", lines, 1);
        EXPECT_FALSE(f.View(1, "Down Down Minus"));
        EXPECT_EQ(f.PageText(), "page 1");
        EXPECT_EQ(f.PageNumber(), "Page 1 of " + std::to_string(count));
        f.test.tones.Clear();
        EXPECT_FALSE(f.View(1, "Down Up"));
        EXPECT_EQ(f.PageText(), "page 1");
        // From page 2 the first Minus reaches page one and the second one leaves, so page one must
        // be recognised as the start of the document.
        EXPECT_TRUE(f.View(1, "Down Minus Minus"));
        EXPECT_FALSE(f.View(1, "End Up"));
        EXPECT_EQ(f.test.TextAt(3, 4, 7), "page " + std::to_string(count - 1));
        EXPECT_EQ(f.PageNumber(),
                  "Page " + std::to_string(count - 1) + " of " + std::to_string(count));
    }
}

// ---- Missing file ------------------------------------------------------------------

// A terminal that runs a callback before each key it hands out.
class HookedTerminal final : public Terminal {
  public:
    // The script goes to a wrapped ScriptedTerminal and the calls are forwarded to it, so this
    // terminal behaves like the plain one apart from the callback.
    explicit HookedTerminal(std::string_view script) : keys_(script) {}
    void Present(const ScreenImage& cells, const CursorState& cursor) override {
        keys_.Present(cells, cursor);
    }
    std::uint8_t ReadKeyByte() override {
        // The callback gets the number of this read, counted from 1, and runs before the byte is
        // fetched. A test can therefore change files while the viewer is waiting for a key.
        if (beforeKey) beforeKey(++keysRead);
        return keys_.ReadKeyByte();
    }
    bool KeyWaiting() override { return keys_.KeyWaiting(); }
    void DiscardPendingKeys() override { keys_.DiscardPendingKeys(); }
    void RingBell() override { keys_.RingBell(); }
    void Pause(int milliseconds) override { keys_.Pause(milliseconds); }

    std::function<void(int)> beforeKey;
    int keysRead = 0;

  private:
    ScriptedTerminal keys_;
};

TEST(ViewerMissingFile, EscReturnsToTheUnchangedMenu) {
    ViewerFixture f;
    EXPECT_TRUE(f.View(2, "Esc"));
    EXPECT_EQ(f.test.reader.CancelFlag, 0);
    EXPECT_EQ(f.test.console().Screen(), f.menuScreen);
    // The tones are those for entering, for the failed open and for Esc. A second 180 tone would
    // mean that Esc had tried the file again.
    EXPECT_EQ(f.test.tones.tones,
              (std::vector<std::pair<int, int>>{{1200, 50}, {180, 60}, {1200, 50}}));
    EXPECT_FALSE(f.test.reader.document.IsOpen());
}

TEST(ViewerMissingFile, InsertingTheDiskAndPressingAKeyOpensTheViewer) {
    TempDirectory directory;
    // The first open fails and waits. The first Enter tries again and fails, the file appears
    // before the second Enter is read, and that try succeeds. PgDn then shows that the viewer
    // works normally.
    HookedTerminal terminal("Enter Enter PgDn");
    RecordingToneDevice tones;
    FixedClock clock;
    Reader reader(terminal, tones, clock, directory.path());
    UseViewerColours(reader.settings);
    FillFrame(reader.console);
    terminal.beforeKey = [&](int key) {
        if (key == 2) {
            // Between the first and the second key the disk goes in (in lower case).
            WriteDocument(directory.path(), 2, "Found", SectionedLines());
            // On a file system that distinguishes case, the document is found only if the lookup
            // accepts 2.dat for 2.DAT.
            std::filesystem::rename(directory.path() / "2.DAT", directory.path() / "2.dat");
        }
    };
    // ScriptEnded has to come out of the call: a normal return would mean the viewer had been left
    // instead of waiting on page 2.
    EXPECT_THROW(ViewDocument(reader, 2), ScriptEnded);
    EXPECT_EQ(tones.Invalids(), 2);  // one per failed open
    EXPECT_EQ(ImageText(reader.console.Screen(), 3, 4, 6), "page 2");
    EXPECT_EQ(reader.viewer.DocumentTitle, "Found");
    EXPECT_EQ(reader.CancelFlag, 0);
}

// ---- Broken documents --------------------------------------------------------------

// Overwrites the page count that record 1 of a document file holds.
void StorePageCount(const std::filesystem::path& path, std::int16_t count) {
    // Opening for both reading and writing keeps the existing content, where writing alone would
    // empty the file. The file must already exist.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Skips record 0 and the first 77 bytes of record 1. The count is stored there with its low
    // byte first, so -3 becomes FD FF.
    file.seekp(RecordSize + 77);
    file.put(static_cast<char>(count & 0xFF)).put(static_cast<char>((count >> 8) & 0xFF));
}

// Page 7 can never equal a count of 0 or -3, so the last page has to be recognised from the
// records themselves, by Down as well as by Plus.
TEST(ViewerBrokenDocument, PageCountZeroOrBelowStillPagesToTheEnd) {
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        ViewerFixture f;
        WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1);
        StorePageCount(f.test.reader.directory / "1.DAT", static_cast<std::int16_t>(count));
        EXPECT_FALSE(f.View(1, "Down Down"));
        EXPECT_EQ(f.PageText(), "page 3");
        EXPECT_EQ(f.PageNumber(), "Page 3 of " + std::to_string(count));
        EXPECT_TRUE(f.View(1, "Down Down Down Down Down Down Down"));
        // The tones are not cleared between runs: two moves from the first run are added to the
        // seven here, of which six reach page 7 and the last one leaves.
        EXPECT_EQ(f.test.tones.Moves(), 7 + 2);
        EXPECT_TRUE(f.View(1, "Down Down Down Down Down Down Plus"));
        // End takes the stored page count; page numbers at or below 1 go no lower.
        EXPECT_FALSE(f.View(1, "End"));
        EXPECT_EQ(f.PageText(), "page 7");
        EXPECT_TRUE(f.View(1, "End Up"));
    }
}

TEST(ViewerBrokenDocument, PageCountBeyondTheFileLeavesAtTheRealLastPage) {
    ViewerFixture f;
    // The last argument stores a count of 9 for a document with seven pages.
    WriteDocument(f.test.reader.directory, 1, "Doc", SectionedLines(), 1, 9);
    EXPECT_FALSE(f.View(1, "End"));
    // End takes its number from the stored count but its text from the end of the file, so "Page 9
    // of 9" stands above page 7.
    EXPECT_EQ(f.PageNumber(), "Page 9 of 9");
    EXPECT_EQ(f.PageText(), "page 7");
    f.test.tones.Clear();
    EXPECT_TRUE(f.View(1, "Down Down Down Down Down Down Down"));
    // Six moves reach page 7 and the seventh leaves, without going on to the pages 8 and 9 that
    // the count promises.
    EXPECT_EQ(f.test.tones.Moves(), 7);
}

TEST(ViewerBrokenDocument, LastRecordThatIsNoPageEndEndsTheLastPage) {
    ViewerFixture f;
    // Page 2 has two records and no page-end code. End must still find its start, which is the
    // record after the code 40, and Down must leave when the file ends.
    WriteDocument(f.test.reader.directory, 1, "Doc", {{"page 1", 40}, {"page 2", 20}, {"more", 20}},
                  0, 2);
    EXPECT_FALSE(f.View(1, "End"));
    EXPECT_EQ(f.PageText(), "page 2");
    EXPECT_EQ(f.test.TextAt(3, 5, 4), "more");
    EXPECT_FALSE(f.View(1, "End Up"));
    EXPECT_EQ(f.PageText(), "page 1");
    EXPECT_TRUE(f.View(1, "Down Down"));
}

TEST(ViewerBrokenDocument, HeaderOnlyAndEmptyFilesShowAnEmptyPage) {
    for (int records : {0, 2}) {
        SCOPED_TRACE(records);
        ViewerFixture f;
        std::string bytes;
        // Two records make up the header alone, since text starts at record 2. With none, even the
        // title and the page count are absent.
        for (int k = 0; k < records; ++k) bytes += RecordBytes("Title", 1);
        std::ofstream(f.test.reader.directory / "1.DAT", std::ios::binary) << bytes;
        // The empty page is first and last at once, so End and Home are both refused, and row 4
        // keeps its frame dots.
        EXPECT_FALSE(f.View(1, "End Home"));
        EXPECT_EQ(f.test.tones.Invalids(), 2);
        EXPECT_EQ(f.test.TextAt(1, 4, 80), std::string(80, '.'));
        EXPECT_TRUE(f.View(1, "Minus"));
        EXPECT_TRUE(f.View(1, "PgDn"));
        EXPECT_TRUE(f.View(1, "Plus"));
    }
}

}  // namespace
}  // namespace vellumark
