/*
 * Drives the page viewer with scripted keys, saves from it, and compares the bytes on disk and the
 * box on the screen with what the save must leave. SaveFixture adds the path and content of the
 * save file to OutputFixture: a test writes a document, may put an earlier file in place, runs
 * View, then reads the file, screen, tones and CancelFlag. View starts again at page 1, so a key
 * string holds the whole way to the page wanted. The save file stays between View calls of one
 * test, so a second save meets the append question.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "output/save_file.h"
#include "output_fixture.h"
#include "system/atomic_file.h"

namespace vellumark::testing {
namespace {

// The keys that leave the dialog after a save.
constexpr const char* AnyKey = "Space";

// A save file in the DOS form: its lines, then the end-of-file mark.
std::string DosFile(const std::string& lines) {
    return lines + "\x1A";
}

// Takes the expected lines from the same table that the test turns into its document, so a row
// added there is checked on both sides.
std::string SavedEveryKindOfLine() {
    return OutputOf(EveryKindOfLine, &LineCase::inFile);
}

struct SaveFixture : OutputFixture {
    std::filesystem::path SavePath() const { return test.reader.directory / "SAVE.TXT"; }
    // A missing file reads as "<no file>", which keeps it apart from an empty one in a plain
    // comparison.
    std::string Saved() const { return ReadRegularFile(SavePath()).value_or("<no file>"); }
    // Opening truncates, so earlier content is gone, and the temporary stream closes at the end of
    // the statement, before a later View reads the file.
    void Existing(const std::string& bytes) {
        std::ofstream(SavePath(), std::ios::binary) << bytes;
    }
};

TEST(SaveAllPages, WritesEveryKindOfLineAndConfirms) {
    SaveFixture f;
    f.Write(DocumentOf(EveryKindOfLine));
    EXPECT_FALSE(f.View(""));
    const ScreenImage page1 = f.test.console().Screen();

    EXPECT_FALSE(f.View("S"));  // no menu for a document without sections
    EXPECT_EQ(f.Saved(), DosFile(SavedEveryKindOfLine()));
    // "SAVE.TXT": a box 48 wide at column 17, the text from column 20.
    EXPECT_EQ(f.test.reader.console.CharAt(18, 12), 218);
    EXPECT_EQ(f.test.console().CharAt(63, 14), 217);
    EXPECT_EQ(f.TextAt(20, 13, 42), "Saved as \"SAVE.TXT\". <ANY KEY> to continue");
    EXPECT_EQ(f.AttributeAt(20, 13), attr::Bar);
    // The message has 21 characters up to the bracket, which puts "<" at 20 + 21 = 41. The seven
    // characters of ANY KEY fill columns 42 to 48 in the hot-key colour, while both brackets keep
    // the bar colour.
    EXPECT_EQ(f.AttributeAt(41, 13), attr::Bar);
    EXPECT_EQ(f.AttributeAt(42, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(48, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(49, 13), attr::Bar);
    EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Return to text", 80));
    EXPECT_EQ(f.AttributeAt(1, 24), attr::HotKey);
    EXPECT_EQ(f.TextAt(3, 4, 4), "zero");  // the page under the box

    // The file is there by now, so S asks first. Had the early Esc been taken as the answer,
    // nothing would have been appended and the check of the file below would fail.
    EXPECT_FALSE(f.View("S ^Esc Y " + std::string(AnyKey)));  // typed ahead: thrown away
    EXPECT_EQ(f.test.console().Screen(), page1);
    EXPECT_EQ(f.test.reader.CancelFlag, 0);
    // Two saves but one mark: the append begins where the first 0x1A stood.
    EXPECT_EQ(f.Saved(), DosFile(SavedEveryKindOfLine() + SavedEveryKindOfLine()));
    EXPECT_FALSE(f.View("S N Space Down"));
    EXPECT_EQ(f.FirstRow(), "Mid. stop.");
    EXPECT_EQ(f.Saved(), DosFile(SavedEveryKindOfLine()));
}

// Page 3 is on the screen and PrintScope is 1, yet pages 1 to 7 are expected, because a document
// without sections has no smaller part to save.
TEST(SaveAllPages, SavesWholeWhenTheDocumentHasNoSectionsWhateverThePrintScope) {
    SaveFixture f;
    f.test.reader.PrintScope = 1;
    f.Write(SectionedPages(), 0);
    EXPECT_FALSE(f.View("Down Down S"));
    std::vector<std::string> expected = {"Title", ""};
    for (int k = 1; k <= 7; ++k) {
        expected.push_back("page " + std::to_string(k));
        expected.push_back("end " + std::to_string(k));
    }
    EXPECT_EQ(f.Saved(), DosFile(Lines(expected)));
}

// The title's bytes 0x18 and 0x19 come out as arrows, lines end in a bare line feed, and no
// end-of-file mark follows the last one.
TEST(SaveAllPages, Utf8GlyphsAndLineFeedsWithTheSameLineRules) {
    SaveFixture f;
    f.test.reader.textForm = TextForm::Utf8;
    f.Write(GlyphLines, 0, "Guide \x18\x19");
    EXPECT_FALSE(f.View("S"));
    // 0xFE and 0xF9 stay as their glyphs; the line with 0xFE is followed by an empty one.
    EXPECT_EQ(f.Saved(), "Guide ↑↓\n\n┌─┐\n│ ←↑↓→ │\n\nEnds.♪\n\na■b∙\n\n");
}

// ---- The file that exists ----------------------------------------------------------

TEST(FileExists, AsksToAppendOrReplace) {
    SaveFixture f;
    f.Write({{"new", 40}});
    f.Existing("old\r\n");
    EXPECT_FALSE(f.View("S"));
    // A name of 8 characters: the smallest box, 34 wide at column 24.
    EXPECT_EQ(f.test.console().CharAt(25, 11), 218);
    EXPECT_EQ(f.test.console().CharAt(56, 15), 217);
    EXPECT_EQ(f.test.console().CharAt(24, 13), ' ');
    EXPECT_EQ(f.TextAt(29, 12, 25), "\"SAVE.TXT\" already exists");
    EXPECT_EQ(f.TextAt(27, 13, 28), "Append to existing file? Y/N");
    EXPECT_EQ(f.AttributeAt(52, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(54, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(51, 13), attr::Bar);
    EXPECT_EQ(f.TextAt(33, 14, 15), "<Esc> to cancel");
    EXPECT_EQ(f.AttributeAt(34, 14), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(37, 14), attr::Bar);
    EXPECT_EQ(f.TextAt(1, 24, 80),
              PadTo("  Append to existing file, or replace existing file", 80));

    struct Case {
        std::string keys;
        std::string saved;
        int invalids;
    };
    // An append adds a whole save, title and empty line included.
    const std::string added = Lines({"Title", "", "new"});
    const std::vector<Case> cases = {
        {"Y", "old\r\n" + added, 0},
        {"y", "old\r\n" + added, 0},
        {"X Enter N", added, 2},
        {"n", added, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The run before has changed the file, so it is put back for each case.
        f.Existing("old\r\n");
        f.tones().Clear();
        EXPECT_FALSE(f.View("S " + c.keys + " " + AnyKey));
        EXPECT_EQ(f.Saved(), DosFile(c.saved));
        // X and Enter are refused with a tone each, and the question stays open until N answers
        // it.
        EXPECT_EQ(f.tones().Invalids(), c.invalids);
        EXPECT_EQ(f.test.reader.CancelFlag, 0);
    }
}

// With sections, S opens the menu and Enter takes its first choice, so Esc here answers the append
// question. It drops the save alone: bytes, screen and CancelFlag stay as they were, and reading
// goes on from page 2.
TEST(FileExists, EscLeavesTheFileAloneAndShowsNoMessage) {
    SaveFixture f;
    f.Write(SectionedPages(), 1);
    f.Existing("old\r\n");
    EXPECT_FALSE(f.View("Down"));
    const ScreenImage page2 = f.test.console().Screen();
    f.tones().Clear();
    EXPECT_FALSE(f.View("Down S Enter Esc"));
    EXPECT_EQ(f.Saved(), "old\r\n");
    EXPECT_EQ(f.test.console().Screen(), page2);
    EXPECT_EQ(f.tones().Invalids(), 0);
    EXPECT_EQ(f.test.reader.CancelFlag, 0);
    EXPECT_FALSE(f.View("Down S Enter Esc Down"));
    EXPECT_EQ(f.FirstRow(), "page 3");
}

TEST(FileExists, TheBoxGrowsWithTheName) {
    SaveFixture f;
    // The box is its longest line plus 6. Here the quoted name and " already exists" make 38 + 15
    // = 53, hence 59. With an 8-character name that line has 25 characters, fewer than the 28 of
    // the question, hence the smallest width of 34.
    const std::string name = std::string(32, 'n') + ".TXT";  // 36 characters
    f.test.reader.settings.SaveFileName = name;
    f.Write({{"new", 40}});
    std::ofstream(f.test.reader.directory / name) << "old";
    EXPECT_FALSE(f.View("S"));
    EXPECT_EQ(f.test.console().CharAt(13, 11), 218);  // 59 wide at column 12
    EXPECT_EQ(f.test.console().CharAt(69, 15), 217);
    EXPECT_EQ(f.TextAt(15, 12, 53), "\"" + name + "\" already exists");
    EXPECT_FALSE(f.View("S N"));
    EXPECT_EQ(f.test.console().CharAt(4, 12), 218);  // 76 wide at column 3
    EXPECT_EQ(f.TextAt(6, 13, 70), "Saved as \"" + name + "\". <ANY KEY> to continue");
    // The A of ANY KEY comes after "Saved as ", the quoted name, the full stop with its space, and
    // the bracket: 9 + 38 + 2 + 1 = 50.
    EXPECT_EQ(f.AttributeAt(6 + 50, 13), attr::HotKey);
}

TEST(FileExists, AppendingWritesOverAnEndOfFileMarkInEitherForm) {
    struct Case {
        std::string existing;
        std::string kept;
    };
    // The first mark within the last 128 bytes ends the kept part, so "tail" goes with the two
    // marks. The fourth file has 201 bytes, so those 128 begin at offset 73 and the 0x1A at offset
    // 0 stays as text. The new lines follow the kept bytes directly, even where these do not end a
    // line.
    const std::vector<Case> cases = {
        {"old\r\n\x1A", "old\r\n"},
        {"old\r\n\x1A\x1Atail", "old\r\n"},
        {std::string(200, 'a') + "\x1A", std::string(200, 'a')},
        {"\x1A" + std::string(200, 'a'), "\x1A" + std::string(200, 'a')},  // not in the last 128
        {"old\n", "old\n"},
    };
    const std::vector<std::pair<TextForm, std::string>> forms = {
        {TextForm::Dos, DosFile(Lines({"Title", "", "new"}))}, {TextForm::Utf8, "Title\n\nnew\n"}};
    for (const auto& [form, added] : forms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.existing.size());
            SaveFixture f;
            f.test.reader.textForm = form;
            f.Write({{"new", 40}});
            f.Existing(c.existing);
            EXPECT_FALSE(f.View("S Y Space"));
            EXPECT_EQ(f.Saved(), c.kept + added);
        }
    }
}

// ---- Sections ----------------------------------------------------------------------

TEST(SaveSection, MenuChoosesTheSectionOrAllPages) {
    SaveFixture f;
    f.Write(SectionedPages(), 1);
    EXPECT_FALSE(f.View("Down Down Down S"));
    ExpectMenuShown(f, {" Save ", 45, 43, 3, 23, " Save this section ", " Save all pages    ",
                        "  Save only the present section, not all pages"});
    EXPECT_FALSE(f.View("Down Down Down S Up"));
    EXPECT_EQ(f.AttributeAt(45, 5), BarHighlightAttribute);
    EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Save all pages of this menu category", 80));

    // Has to run before the first save of this test, since it checks that Esc in the menu creates
    // no file.
    EXPECT_FALSE(f.View("Down Down Down S Esc"));
    EXPECT_FALSE(std::filesystem::exists(f.SavePath()));

    EXPECT_FALSE(f.View("Down Down Down S Enter"));  // the section of page 4: pages 3 and 4
    EXPECT_EQ(f.Saved(), DosFile(Lines({"Title", "", "page 3", "", "end 3", "page 4", "end 4"})));
    EXPECT_EQ(f.TextAt(20, 13, 8), "Saved as");
    // N is needed because the section saved above is still on disk. Down then leads from page 4 to
    // page 5, so saving has not moved the reader off the page.
    EXPECT_FALSE(f.View("Down Down Down S End Enter N Space Down"));
    const std::string allPagesStart = Lines({"Title", "", "page 1", "end 1", "page 2"});
    EXPECT_EQ(f.Saved().substr(0, allPagesStart.size()), allPagesStart);
    EXPECT_EQ(f.FirstRow(), "page 5");
    EXPECT_EQ(f.PageNumber(), "Page 5 of 7");
}

// The last record is a section by itself, ended by the end of the document and not by a next
// section. The record before it must not reach the file.
TEST(SaveSection, ASectionOfOneRecordAtTheEndOfTheDocument) {
    SaveFixture f;
    f.Write({{"one", 50}, {"last\xFE", 90}}, 1);
    EXPECT_FALSE(f.View("Down S Enter Space Up"));
    EXPECT_EQ(f.Saved(),
              DosFile(Lines({"Title", "", "last\xFE", ""})));  // no rule for the first record
    EXPECT_EQ(f.FirstRow(), "one");
}

// ---- Names -------------------------------------------------------------------------

TEST(SaveFileName, DosFormNamesAreTakenInTheCollectionDirectory) {
    const std::filesystem::path dir = "/collection";
    struct Case {
        std::string name;
        std::filesystem::path path;
    };
    // A drive letter with its colon and any leading backslashes are dropped, and the other
    // backslashes become separators, so C:\OUT\SAVE.TXT turns into OUT/SAVE.TXT below the
    // directory. A name that starts with a forward slash is taken as an absolute path, and ".."
    // stays in the path as written.
    const std::vector<Case> cases = {
        {"Save.Txt", dir / "Save.Txt"},
        {"out/save.txt", dir / "out/save.txt"},
        {"/tmp/save.txt", "/tmp/save.txt"},
        {"C:\\OUT\\SAVE.TXT", dir / "OUT/SAVE.TXT"},
        {"c:SAVE.TXT", dir / "SAVE.TXT"},
        {"\\SAVE.TXT", dir / "SAVE.TXT"},
        {"OUT\\SAVE.TXT", dir / "OUT/SAVE.TXT"},
        {"A:/SAVE.TXT", dir / "SAVE.TXT"},
        {"\\\\HOST\\SAVE.TXT", dir / "HOST/SAVE.TXT"},
        {"..\\SAVE.TXT", dir / "../SAVE.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveFilePath(dir, c.name), c.path);
    }
}

TEST(SaveFileName, ADosFormNameIsSavedThereAndShownAsTyped) {
    SaveFixture f;
    f.test.reader.settings.SaveFileName = "C:\\Out\\Saved.txt";
    // Made beforehand because a save creates no folders; the failure cases with "Missing" count on
    // that.
    std::filesystem::create_directory(f.test.reader.directory / "Out");
    f.Write({{"new", 40}});
    EXPECT_FALSE(f.View("S"));
    EXPECT_EQ(ReadRegularFile(f.test.reader.directory / "Out" / "Saved.txt"),
              DosFile(Lines({"Title", "", "new"})));
    // The name has 16 characters, 8 more than SAVE.TXT, so the text grows from 42 to 50 and starts
    // 8 / 2 = 4 columns further left.
    EXPECT_EQ(f.TextAt(20 - 4, 13, 50), "Saved as \"C:\\Out\\Saved.txt\". <ANY KEY> to continue");
    EXPECT_EQ(f.test.reader.settings.SaveFileName, "C:\\Out\\Saved.txt");
}

// ---- Failures ----------------------------------------------------------------------

void ExpectSaveFailedBox(const SaveFixture& f) {
    EXPECT_EQ(f.test.reader.console.CharAt(18, 12), 218);  // box at 17, 12, 46 wide, 3 high
    EXPECT_EQ(f.test.reader.console.CharAt(61, 14), 217);
    EXPECT_EQ(f.TextAt(20, 13, 40), "Save unsuccessful! <ANY KEY> to continue");
    EXPECT_EQ(f.AttributeAt(20, 13), attr::Bar);
    EXPECT_EQ(f.AttributeAt(40, 13), attr::HotKey);
    EXPECT_EQ(f.AttributeAt(46, 13), attr::HotKey);
    EXPECT_EQ(f.TextAt(1, 24, 80), PadTo("  Return to text", 80));
}

TEST(SaveFailure, ANameThatCannotBeCreatedIsReported) {
    for (const std::string name :
         {"Folder", "Pipe", "Missing/SAVE.TXT", "C:\\Missing\\SAVE.TXT", ""}) {
        SCOPED_TRACE(name);
        SaveFixture f;
        std::filesystem::create_directory(f.test.reader.directory / "Folder");
        // Without the FIFO the name "Pipe" would be free and the save would succeed, so the test
        // stops here if it cannot be made.
        ASSERT_EQ(::mkfifo((f.test.reader.directory / "Pipe").c_str(), 0600), 0);
        f.test.reader.settings.SaveFileName = name;
        f.Write(SectionedPages(), 1);
        EXPECT_FALSE(f.View("Down"));
        const ScreenImage page2 = f.test.console().Screen();
        f.tones().Clear();
        // No question: a folder or a FIFO is no file to append to, and nothing waits on it.
        EXPECT_FALSE(f.View("Down S Enter"));
        ExpectSaveFailedBox(f);
        // Only the last tone is compared, since the keys before it may sound tones too.
        EXPECT_EQ(f.tones().tones.back(), (std::pair<int, int>{180, 60}));
        EXPECT_FALSE(f.View("Down S Enter Space"));
        EXPECT_EQ(f.test.console().Screen(), page2);
        EXPECT_EQ(f.test.reader.CancelFlag, 0);
        EXPECT_FALSE(f.View("Down S Enter Space Down"));
        EXPECT_EQ(f.FirstRow(), "page 3");
    }
}

// A save that fails on a full disk leaves the folder as it was: a replaced or an
// appended file keeps its old bytes (an end-of-file mark too), a new file is not there.
TEST(SaveFailure, AWriteThatFailsMidwayLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        std::string keys;
        rlim_t limit;
        std::optional<std::string> existing;  // nullopt: no save file before
    };
    // In bytes of the DOS form the title and the empty line end at 9, and the page lines at 17,
    // 24, 32, 39 and 47. Replacing under 40 therefore stops in "page 3". Appending to 10 old bytes
    // under 30 reaches 27 and is refused in "end 1", which would end at 34; under 12 the title
    // does not fit.
    const std::vector<Case> cases = {
        {"replacing", "S N", 40, "old text\r\n"},
        {"appending, the refused line cut", "S Y", 30, "old text\r\n"},
        {"appending over an end-of-file mark", "S Y", 30, "old text\r\n\x1A\x1A"},
        {"appending, the title refused", "S Y", 12, "old text\r\n"},
        {"a new file", "S", 30, std::nullopt},
        {"a new file, nothing written", "S", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFixture f;
        f.Write(SectionedPages());
        if (c.existing) f.Existing(*c.existing);
        {
            // The block ends the life of the limit before the checks run; the old file is written
            // ahead of it, so it is complete.
            const FileSizeLimit limit(c.limit);
            EXPECT_FALSE(f.View(c.keys));
        }
        ExpectSaveFailedBox(f);
        EXPECT_EQ(f.Saved(), c.existing.value_or("<no file>"));
        // The whole folder is listed, so a temporary file left beside the save file would show up
        // too.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(f.test.reader.directory))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected =
            c.existing ? std::vector<std::string>{"1.DAT", "SAVE.TXT"}
                       : std::vector<std::string>{"1.DAT"};
        EXPECT_EQ(names, expected);
    }
}

}  // namespace
}  // namespace vellumark::testing
