// Each fault of a source folder, reported with its file and line.
#include <gtest/gtest.h>

#include <map>

#include "collection_build.h"
#include "source_files.h"
#include "test_collection.h"

namespace vellumark {
namespace {

// Each item names the same document, so nothing but their number can be at fault.
std::string ManyItems(int count) {
    std::string items;
    for (int i = 1; i <= count; ++i) items += "a.txt | Item " + std::to_string(i) + "\n";
    return items;
}

struct ErrorCase {
    std::map<std::string, std::string> files;
    std::string file;
    int line;
    std::string message;  // a part of the message
};

TEST(SourceErrors, NameTheFileAndTheLine) {
    // One character over the 76 of a document line, as the title below is one over the 80 of a
    // settings text.
    const std::string longLine(77, 'x');
    const std::string longTitle(81, 't');
    const ErrorCase cases[] = {
        // settings
        {{{"collection.txt", "# settings\nTitelText = Test\n"}},
         "collection.txt",
         2,
         "unknown setting \"TitelText\""},
        {{{"collection.txt", "TitleText Test\n"}}, "collection.txt", 1, "Name = value"},
        {{{"collection.txt", "ItemCount = 3\n"}}, "collection.txt", 1, "items.txt"},
        {{{"collection.txt", "SoundOn = yes\nSoundOn = no\n"}}, "collection.txt", 2, "twice"},
        {{{"collection.txt", "\nTextBodyColours = 16 on 1\n"}},
         "collection.txt",
         2,
         "foreground must be a colour name or a code from 0 to 15"},
        {{{"collection.txt", "TitleColours = white on yellow\n"}},
         "collection.txt",
         1,
         "background must be"},
        {{{"collection.txt", "HotKeyColour = purple\n"}}, "collection.txt", 1, "colour name"},
        {{{"collection.txt", "BarLinesColours = white\n"}},
         "collection.txt",
         1,
         "foreground on background"},
        {{{"collection.txt", "SoundOn = maybe\n"}}, "collection.txt", 1, "yes or no"},
        {{{"collection.txt", "GridColumns = 1 2 3 4 5\n"}}, "collection.txt", 1, "at most 4"},
        {{{"collection.txt", "GridColumns = 90\n"}}, "collection.txt", 1, "1 to 80"},
        {{{"collection.txt", "TitleText = " + longTitle + "\n"}},
         "collection.txt",
         1,
         "at most 80 characters"},
        {{{"collection.txt", "OddLinePattern = abc\n"}}, "collection.txt", 1, "at most 2"},
        {{{"collection.txt", "TitleText = Tune ♪\n"}},
         "collection.txt",
         1,
         "cannot stand in MENU.DAT"},
        {{{"collection.txt", "TitleText = 10 €\n"}},
         "collection.txt",
         1,
         "column 4: the character '€' (U+20AC) is not in code page 437"},
        // the item list
        {{{"items.txt", "# items\n" + ManyItems(104)}}, "items.txt", 105, "at most 103 items"},
        {{{"items.txt", "| No file\n"}}, "items.txt", 1, "document file | menu name"},
        {{{"items.txt", "# nothing\n"}}, "items.txt", 0, "no items"},
        {{{"items.txt", "a.txt\n"}}, "items.txt", 1, "has no name"},
        {{{"items.txt", "a.txt | A\nmissing.txt | B\n"}}, "items.txt", 2, "cannot find"},
        {{{"items.txt", "a.txt | " + std::string(81, 'n') + "\n"}}, "items.txt", 1, "at most 80"},
        {{{"items.txt", "a.txt | " + std::string(77, 'n') + "\n"}}, "items.txt", 1, "at most 76"},
        // documents
        {{{"a.txt", "one\ntwo €\n"}}, "a.txt", 2, "not in code page 437"},
        {{{"a.txt", "one\n" + longLine + "\n"}},
         "a.txt",
         2,
         "77 characters; a document line holds at most 76"},
        {{{"a.txt", "= " + std::string(76, 'x') + "\n"}}, "a.txt", 0, ""},  // 76 is fine
        {{{"a.txt", "one\n\ttab\n"}}, "a.txt", 2, "tab"},
        {{{"a.txt", "bad \xC3(\n"}}, "a.txt", 1, "column 5: the text is not valid UTF-8"},
        {{{"a.txt", "@page\n"}}, "a.txt", 1, "before the document's first line"},
        {{{"a.txt", "one\n@page\n@section\n"}}, "a.txt", 3, "follows a page end"},
        {{{"a.txt", "one\n~ screen only\n@page\n"}}, "a.txt", 3, "cannot end a page"},
        {{{"a.txt", "one\n@page\n. paragraph end\n"}}, "a.txt", 3, "last line cannot end"},
        {{{"a.txt", "one\n@pages\n"}}, "a.txt", 2, "unknown directive \"@pages\""},
        {{{"a.txt", "one\n@page now\n"}}, "a.txt", 2, "stands alone"},
        {{{"a.txt", "one\n@title Late\n"}}, "a.txt", 2, "before the document's first line"},
        {{{"a.txt", "@sections perhaps\none\n"}}, "a.txt", 1, "yes or no"},
        {{{"a.txt", "@# only a comment\n\n"}}, "a.txt", 0, "no lines"},
        {{{"information.txt", "ok\n\xFF\n"}}, "information.txt", 2, "not valid UTF-8"},
        {{{"distribution.txt", "!! last\n"},
          {"items.txt", "a.txt | A\nb.txt | B\n"},
          {"b.txt", "b\n~ x\n"}},
         "b.txt",
         2,
         "last line cannot end"},
    };
    for (const ErrorCase& c : cases) {
        testing::TempDirectory source;
        testing::WriteSourceFolder(source.path(), c.files);
        // Names the case in each failure, since all of them run in one loop.
        const std::string label = c.file + ":" + std::to_string(c.line) + " " + c.message;
        if (c.message.empty()) {
            EXPECT_NO_THROW(CompileCollection(source.path())) << label;
            continue;
        }
        // Reaching the line after the call means that nothing was thrown. ADD_FAILURE records the
        // failure without throwing, so the handler is skipped and the next case still runs.
        try {
            CompileCollection(source.path());
            ADD_FAILURE() << "no error for " << label;
        } catch (const SourceError& error) {
            EXPECT_EQ(error.diagnostic().place.file, c.file) << label;
            EXPECT_EQ(error.diagnostic().place.line, c.line) << error.what();
            // Just a part of the message is compared, so its wording may change around that part.
            // File and line must match exactly.
            EXPECT_NE(error.diagnostic().message.find(c.message), std::string::npos)
                << error.what();
        }
    }
}

// Removes one file at a time from a complete folder, so the missing file is the only fault. The
// error must name that file itself, not the one that would refer to it.
TEST(SourceErrors, MissingSourceFilesAreNamed) {
    for (const char* name :
         {"collection.txt", "items.txt", "information.txt", "distribution.txt"}) {
        testing::TempDirectory source;
        testing::WriteSourceFolder(source.path(), {});
        std::filesystem::remove(source.path() / name);
        try {
            CompileCollection(source.path());
            ADD_FAILURE() << "no error without " << name;
        } catch (const SourceError& error) {
            EXPECT_EQ(error.diagnostic().place.file, name);
            EXPECT_NE(error.diagnostic().message.find("cannot find"), std::string::npos);
        }
    }
}

// Every independent fault is reported in one compile, in the order of the files and
// their lines, as a compiler does.
TEST(SourceErrors, EveryFaultIsReportedAtOnce) {
    testing::TempDirectory source;
    testing::WriteSourceFolder(
        source.path(), {{"collection.txt", "TitelText = x\nSoundOn = maybe\nTitleText = ok\n"},
                        {"items.txt", "a.txt | A\nb.txt | B\nmissing.txt | C\n"},
                        {"a.txt", "one\n@pages\ntwo €\n"},
                        {"b.txt", "fine\n"},
                        {"distribution.txt", "\tx\n"}});
    try {
        CompileCollection(source.path());
        ADD_FAILURE() << "no error";
    } catch (const SourceError& error) {
        std::vector<std::string> places;
        for (const Diagnostic& d : error.diagnostics()) {
            places.push_back(d.place.file + ":" + std::to_string(d.place.line));
        }
        EXPECT_EQ(places,
                  (std::vector<std::string>{"collection.txt:1", "collection.txt:2", "a.txt:2",
                                            "a.txt:3", "items.txt:3", "distribution.txt:1"}));
    }
}

TEST(SourceErrors, ACompileGivesUpAfterTwentyErrors) {
    std::string settings;
    for (int i = 0; i < 30; ++i) settings += "Unknown" + std::to_string(i) + " = 1\n";
    testing::TempDirectory source;
    testing::WriteSourceFolder(source.path(), {{"collection.txt", settings}});
    try {
        CompileCollection(source.path());
        ADD_FAILURE() << "no error";
    } catch (const SourceError& error) {
        // Asserted, as back() on an empty list is undefined. The 20 below is written out, so a new
        // limit has to be entered there too.
        ASSERT_EQ(error.diagnostics().size(), ErrorCollector::Limit);
        EXPECT_EQ(error.diagnostics().back().place.line, 20);
    }
}

}  // namespace
}  // namespace vellumark
