// The compiler's output for small sources, byte for byte, and its warnings.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "collection_build.h"
#include "source_files.h"
#include "test_collection.h"

namespace vellumark {
namespace {

using testing::RecordBytes;
using testing::TempDirectory;

// Every line marker, both page-end directives, an explicit code, blank lines that are
// rows and blank lines at the ends that are not.
const char* const MarkedDocument =
    "@title Marked ☺\n"
    "\n"
    "= Title\n"
    "== Title with room\n"
    "body\n"
    "   indented body  \n"
    "| = not a title\n"
    "! highlighted\n"
    "|| double\n"
    "!! double highlighted\n"
    "~ screen only\n"
    ". paragraph end\n"
    "@12 odd code\n"
    "\n"
    "@page\n"
    "! end of section\n"
    "@section\n"
    "@# a comment is no row\n"
    "= last title\n"
    "\n"
    "\n";

// The first two records are the header: the sections flag, then the title with the page count.
// Three pages come from @page, @section and the end of the text. A directive writes no record but
// changes the code of the row before it, so the blank row after "odd code" becomes an empty record
// with code 40, and "! end of section" gets 70 instead of 25. The last title gets 80 without a
// directive.
TEST(Compiler, WritesEveryLineKindAsItsRecord) {
    TempDirectory source;
    testing::WriteSourceFolder(source.path(), {{"a.txt", MarkedDocument}});
    const BuildOutput output = CompileCollection(source.path());

    const std::string expected = RecordBytes("", 1) + RecordBytes("Marked \x01", 3) +
                                 RecordBytes("Title", 0) + RecordBytes("Title with room", 10) +
                                 RecordBytes("body", 20) + RecordBytes("   indented body  ", 20) +
                                 RecordBytes("= not a title", 20) + RecordBytes("highlighted", 25) +
                                 RecordBytes("double", 30) + RecordBytes("double highlighted", 35) +
                                 RecordBytes("screen only", 15) + RecordBytes("paragraph end", 99) +
                                 RecordBytes("odd code", 12) + RecordBytes("", 40) +
                                 RecordBytes("end of section", 70) + RecordBytes("last title", 80);
    EXPECT_EQ(output.files.at("1.DAT"), expected);
    EXPECT_TRUE(output.warnings.empty());
}

// The page-end code combines the kind of the last line with the kind of end. Plain and double
// lines give 40 for a page and 50 for a section, highlighted ones 60 and 70, titles 80 and 90.
// Text that stops without a directive ends a page, and an explicit page-end code such as @50 is
// kept.
TEST(Compiler, TurnsTheLastLineOfEachKindIntoItsPageEnd) {
    struct Case {
        const char* lines;
        std::int16_t pageEnd;
    };
    const Case cases[] = {
        {"text\n@page\n", 40},       {"text\n@section\n", 50},
        {"|| text\n@page\n", 40},    {"! text\n@page\n", 60},
        {"!! text\n@section\n", 70}, {"= text\n@page\n", 80},
        {"== text\n@section\n", 90}, {"text\n", 40},
        {"@50 text\n", 50},
    };
    for (const Case& c : cases) {
        TempDirectory source;
        testing::WriteSourceFolder(source.path(), {{"a.txt", c.lines}});
        const std::string bytes = CompileCollection(source.path()).files.at("1.DAT");
        // Two header records and one line: had the directive written a record of its own, there
        // would be four. The assertion also keeps substr from starting past the end of the string.
        ASSERT_EQ(bytes.size(), 3u * RecordSize) << c.lines;
        EXPECT_EQ(bytes.substr(2 * RecordSize), RecordBytes("text", c.pageEnd)) << c.lines;
    }
}

// The flag is derived as 1 only when text follows a section end, so a lone @section at the very
// end leaves it 0. An @sections line overrides this both ways: "yes" sets it without any section
// end, "no" clears it despite two. Section ends count as page ends, and so does the end of the
// text, which makes the first case three pages.
TEST(Compiler, DerivesPageCountAndSectionsFlag) {
    struct Case {
        const char* lines;
        std::int16_t hasSections;
        std::int16_t pages;
    };
    const Case cases[] = {
        {"a\n@page\nb\n@page\nc\n", 0, 3},
        {"a\n@page\nb\n@section\n", 0, 2},  // one section only
        {"a\n@section\nb\n@page\n", 1, 2},
        {"@sections yes\na\n@page\n", 1, 1},
        {"@sections no\na\n@section\nb\n@section\n", 0, 2},
    };
    for (const Case& c : cases) {
        TempDirectory source;
        testing::WriteSourceFolder(source.path(), {{"a.txt", c.lines}});
        const std::string bytes = CompileCollection(source.path()).files.at("1.DAT");
        EXPECT_EQ(bytes.substr(0, RecordSize), RecordBytes("", c.hasSections)) << c.lines;
        // Without @title the document takes the item's name.
        EXPECT_EQ(bytes.substr(RecordSize, RecordSize), RecordBytes("First item", c.pages))
            << c.lines;
    }
}

// MENU.DAT has no names, only positions, so one line too many or too few shifts each later value.
// The input therefore mixes the spellings allowed: any letter case, colours as names or codes,
// quotes that keep outer spaces. Settings left out must still write their defaults, and the item
// count of 3 comes from items.txt.
TEST(Compiler, WritesEverySettingIntoItsMenuDatLine) {
    TempDirectory source;
    testing::WriteSourceFolder(
        source.path(), {{"collection.txt",
                         "# a comment\n"
                         "TitleText = Café ►\n"
                         "MenuFooterText = \"   Footer 2026 \"\n"
                         "textfootertext=x\n"
                         "PrintSaveEnabled = no\n"
                         "OptionsEnabled = 2\n"
                         "GridColumns = 10, 20\n"
                         "SaveFileName = OUT.TXT\n"
                         "MenuItemColours = Light Gray on blue\n"
                         "HighlightBarColours = 1, 7\n"
                         "TextBodyColours = lightcyan on 0\n"
                         "OddLinePattern = ▓\n"
                         "EvenLinePattern = \"\"\n"
                         "PatternOnLines1And25 = on\n"
                         "HotKeyColour = light-magenta\n"
                         "TextBorderOn = off\n"
                         "SoundOn = false\n"
                         "EnglishSpelling = no\n"
                         "ReservedLines = xyz\n"},
                        {"items.txt", "a.txt | First item\nb.txt\nb.txt |  \"  Spaced  \"\n"},
                        {"b.txt", "@title Title of B   \nb\n"}});
    const BuildOutput output = CompileCollection(source.path());
    // Lists and short texts are padded to their fixed number of lines or characters: two grid
    // columns become 10, 20, 0, 0, the reserved "xyz" becomes three lines and four empty ones, and
    // a one-character pattern gains a space. An item without a name takes its document's title,
    // and a quoted item name keeps its leading spaces but loses the trailing ones.
    const std::string expected =
        "Caf\x82 \x10\r\n   Footer 2026 \r\nx\r\n"
        "3\r\n0\r\n2\r\n10\r\n20\r\n0\r\n0\r\nOUT.TXT\r\n"
        "7\r\n1\r\n1\r\n7\r\n11\r\n0\r\n"              // items, highlight bar, text body
        "14\r\n1\r\n11\r\n1\r\n14\r\n4\r\n9\r\n1\r\n"  // defaults: title, lines, found, pattern
        "\xB2 \r\n  \r\n1\r\n"
        "0\r\n3\r\n0\r\n3\r\n0\r\n7\r\n15\r\n1\r\n"  // defaults: lines 1, 25, bars
        "13\r\n0\r\n7\r\n1\r\n0\r\n0\r\n"
        "x\r\ny\r\nz\r\n\r\n\r\n\r\n\r\n"
        "First item\r\nTitle of B\r\n  Spaced\r\n";
    EXPECT_EQ(output.files.at("MENU.DAT"), expected);
    // The information and distribution documents are numbered after the items, so with three items
    // they become 4 and 5.
    EXPECT_EQ(output.files.at("4.DAT").substr(RecordSize, RecordSize),
              RecordBytes("Information", 1));
    EXPECT_EQ(output.files.at("5.DAT").substr(RecordSize, RecordSize),
              RecordBytes("Distribution", 1));
}

// A page may fill 19 rows. A double line takes two of them, except as the last line of its page,
// where it takes one: 18 rows and a closing double line make 19 and pass.
TEST(Compiler, WarnsAboutAPageTallerThanTheScreen) {
    std::string nineteenRows;
    for (int i = 1; i <= 17; ++i) nineteenRows += "row\n";
    // Copied while the other string still holds 17 rows, before the double line is added to it.
    const std::string eighteenRows = nineteenRows + "row\n";
    nineteenRows += "|| double\n";  // rows 18 and 19
    struct Case {
        std::string lines;
        int warningLine;  // 0: no warning
    };
    const Case cases[] = {
        {nineteenRows + "@page\n", 0},
        {nineteenRows + "last\n@page\n", 19},
        {eighteenRows + "|| ends the page in one row\n@page\n", 0},
        {"next\n@page\n" + nineteenRows + "! twentieth\n! twenty-first\n", 21},
    };
    for (const Case& c : cases) {
        TempDirectory source;
        testing::WriteSourceFolder(source.path(), {{"a.txt", c.lines}});
        const BuildOutput output = CompileCollection(source.path());
        if (c.warningLine == 0) {
            EXPECT_TRUE(output.warnings.empty()) << c.lines;
            continue;
        }
        ASSERT_EQ(output.warnings.size(), 1u) << c.lines;
        EXPECT_EQ(output.warnings[0].place.file, "a.txt");
        EXPECT_EQ(output.warnings[0].place.line, c.warningLine);
        EXPECT_NE(output.warnings[0].message.find("takes"), std::string::npos);
        // The warning does not stop the compile: the document is still written.
        EXPECT_TRUE(output.files.contains("1.DAT"));
    }
}

TEST(Compiler, WarnsAboutAFooterWhoseYearCharactersHoldText) {
    // Positions count from 1. "The Reader's Guide " is 19 characters long, so 2026 fills 20 to 23,
    // while "to all" puts "to a" there. A footer that ends inside the range is reported with what
    // it has, here the single "t". Digits in these places pass even as part of a longer number.
    const struct {
        std::string footer;
        std::string replaced;  // empty: no warning
    } cases[] = {
        {"The Reader's Guide 2026 and more", ""},
        {"The Reader's Guide", ""},  // shorter: the year is appended
        {"The Reader's Guide to all things", "to a"},
        {"The Reader's Guide t", "t"},
        {"\"                   12345\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footer);
        for (const char* field : {"MenuFooterText", "TextFooterText"}) {
            TempDirectory source;
            testing::WriteSourceFolder(
                source.path(),
                {{"collection.txt", "# footer\n" + std::string(field) + " = " + c.footer + "\n"}});
            const BuildOutput output = CompileCollection(source.path());
            if (c.replaced.empty()) {
                EXPECT_TRUE(output.warnings.empty());
                continue;
            }
            ASSERT_EQ(output.warnings.size(), 1u);
            EXPECT_EQ(output.warnings[0].place.file, "collection.txt");
            EXPECT_EQ(output.warnings[0].place.line, 2);
            EXPECT_EQ(output.warnings[0].message,
                      std::string(field) + " has \"" + c.replaced +
                          "\" at characters 20 to 23, which the reader replaces with the "
                          "year; put the year there");
        }
    }
}

TEST(Compiler, WriteFilesReplacesOldFilesAndLeavesNoneHalfWritten) {
    TempDirectory target;
    // The temporary stream is closed at the end of the statement, so the old content is on disk
    // before WriteFiles runs.
    std::ofstream(target.path() / "MENU.DAT") << "old";
    std::ofstream(target.path() / "SAVED.TXT") << "kept";
    BuildOutput output;
    output.files = {{"MENU.DAT", "new"}, {"1.DAT", std::string(RecordSize, '\0')}};
    WriteFiles(target.path(), output);

    // Comparing the whole folder also catches a temporary file left behind, and shows that a file
    // outside the output keeps its content.
    EXPECT_EQ(
        testing::ReadFolder(target.path()),
        (std::map<std::string, std::string>{
            {"1.DAT", std::string(RecordSize, '\0')}, {"MENU.DAT", "new"}, {"SAVED.TXT", "kept"}}));
}

}  // namespace
}  // namespace vellumark
