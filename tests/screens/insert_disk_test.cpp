/*
 * Opens documents that are missing, or are no regular file, and checks the prompt that asks for
 * the disk. OpenDocument sounds a refusal and shows the prompt after a failed open; Esc sets
 * CancelFlag and makes it return false, while another key tries the open again. Keys are scripted
 * before the call, because it does not return until the document opens or the user cancels.
 */
#include "screens/insert_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "data/document_opening.h"
#include "test_collection.h"

namespace vellumark {
namespace {

using testing::TestReader;
using testing::WriteDocument;

constexpr int Bar = 0 + 16 * 7;     // BarLinesColours 0 on 7
constexpr int HotKey = 4 + 16 * 7;  // HotKeyColour 4 on the bar background

// Must run before the open: the expected attributes are worked out from these colours, and the
// tone checks count on the sound being on.
void UsePromptColours(Settings& settings) {
    settings.BarLinesColours = {0, 7};
    settings.HotKeyColour = 4;
    settings.SoundOn = 1;
}

TEST(MissingDocument, PromptShowsTheFileNameAndEscCancels) {
    TestReader test;
    UsePromptColours(test.reader.settings);
    test.terminal.Type("Esc");
    Document document;
    EXPECT_FALSE(OpenDocument(document, test.reader.directory, 12, test.console(),
                              test.reader.settings, test.reader.CancelFlag));
    EXPECT_EQ(test.reader.CancelFlag, 1);
    // The refusal of the failed open comes first, then the tone for the key that answers the
    // prompt.
    EXPECT_EQ(test.tones.tones, (std::vector<std::pair<int, int>>{{180, 60}, {1200, 50}}));

    // Box over columns 18..61 of rows 11..14, framed one column inside.
    EXPECT_EQ(test.TextAt(18, 11, 3), " \xDA\xC4");
    EXPECT_EQ(test.TextAt(59, 14, 3), "\xC4\xD9 ");
    EXPECT_EQ(test.AttributeAt(18, 11), Bar);
    EXPECT_EQ(test.TextAt(25, 12, 30), "Insert disk with file \"12.DAT\"");
    EXPECT_EQ(test.AttributeAt(25, 12), Bar);
    EXPECT_EQ(test.TextAt(21, 13, 38), "<ANY KEY> to continue, <Esc> to cancel");
    EXPECT_EQ(test.AttributeAt(21, 13), Bar);
    for (int column = 22; column <= 28; ++column) EXPECT_EQ(test.AttributeAt(column, 13), HotKey);
    EXPECT_EQ(test.AttributeAt(29, 13), Bar);
    // The second bracket is 23 characters after the first, at 21 + 23 = 44, so the letters of Esc
    // fill 45 to 47.
    for (int column = 45; column <= 47; ++column) EXPECT_EQ(test.AttributeAt(column, 13), HotKey);
    EXPECT_EQ(test.TextAt(1, 24, 80),
              PadTo("  Insert disk with missing data file, or return to menu", 80));
    EXPECT_EQ(test.AttributeAt(1, 24), HotKey);
    EXPECT_EQ(test.AttributeAt(80, 24), HotKey);
}

TEST(MissingDocument, NameColumnFollowsItsLength) {
    TestReader test;
    UsePromptColours(test.reader.settings);
    test.terminal.Type("Esc");
    PromptInsertDisk(test.console(), test.reader.settings, "105.DAT", test.reader.CancelFlag);
    // The text is centred in the 44 columns from 18, with an odd spare column on the left: 31
    // characters leave 13, 7 of them before the text, so it starts at 25 like the 30 characters of
    // "12.DAT". The 29 of "3.DAT" leave 15 and start at 26.
    EXPECT_EQ(test.TextAt(25, 12, 31), "Insert disk with file \"105.DAT\"");
}

TEST(MissingDocument, AnyOtherKeyRetriesWithOneRefusalTonePerFailedOpen) {
    TestReader test;
    UsePromptColours(test.reader.settings);
    test.terminal.Type("Enter Down ^Esc");  // an extended key is read whole; typed ahead counts
    Document document;
    EXPECT_FALSE(OpenDocument(document, test.reader.directory, 3, test.console(),
                              test.reader.settings, test.reader.CancelFlag));
    EXPECT_TRUE(test.terminal.ScriptDone());
    // Three opens fail: the first one and the retries after Enter and Down. The third prompt gets
    // the Esc.
    EXPECT_EQ(test.tones.Invalids(), 3);
    EXPECT_EQ(test.tones.Selects(), 3);
    EXPECT_EQ(test.reader.CancelFlag, 1);
}

// A document that is not a regular file counts as missing, and its open never waits:
// the open runs on a thread, and when it has not returned after a generous wait the
// FIFO is given a writer so that the test fails instead of hanging.
TEST(MissingDocument, AFolderOrAFifoCountsAsMissingWithoutWaiting) {
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }},
        {"a FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        TestReader test;
        UsePromptColours(test.reader.settings);
        const std::filesystem::path path = test.reader.directory / "3.DAT";
        make(path);
        test.terminal.Type("Esc");
        Document document;
        auto opened = std::async(std::launch::async, [&] {
            return OpenDocument(document, test.reader.directory, 3, test.console(),
                                test.reader.settings, test.reader.CancelFlag);
        });
        // The wait has to come before get(), which has no time limit; the future's destructor
        // would block as well, since it comes from std::async.
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the open is still waiting";
            // With O_NONBLOCK this open succeeds only if a reader has the FIFO open and otherwise
            // fails at once. Opening the writer releases a waiting reader, and closing it gives
            // that reader an end of file.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        EXPECT_FALSE(opened.get());
        EXPECT_EQ(test.reader.CancelFlag, 1);
        EXPECT_EQ(test.tones.Invalids(), 1);
        EXPECT_EQ(test.TextAt(26, 12, 29), "Insert disk with file \"3.DAT\"");
    }
}

TEST(MissingDocument, PresentFileOpensWithoutPrompt) {
    TestReader test;
    UsePromptColours(test.reader.settings);
    WriteDocument(test.reader.directory, 3, "T", {{"a", 40}});
    // The document is still found under a lower-case name, on file systems that tell the cases
    // apart too.
    std::filesystem::rename(test.reader.directory / "3.DAT", test.reader.directory / "3.dat");
    Document document;
    EXPECT_TRUE(OpenDocument(document, test.reader.directory, 3, test.console(),
                             test.reader.settings, test.reader.CancelFlag));
    EXPECT_TRUE(test.tones.tones.empty());
    EXPECT_EQ(test.reader.CancelFlag, 0);
}

}  // namespace
}  // namespace vellumark
