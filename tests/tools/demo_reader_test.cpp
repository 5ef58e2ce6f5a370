// The reader itself over the compiled demo collection: it starts, and every document
// opens and reaches its last page under the page number its header gives.
#include <gtest/gtest.h>

#include "collection_build.h"
#include "data/document_opening.h"
#include "shell/startup.h"
#include "test_collection.h"
#include "viewer/viewer.h"

namespace vellumark::testing {
namespace {

const std::filesystem::path DemoSource = std::filesystem::path(VELLUMARK_EXAMPLES_DIR) / "demo";

std::string PageText(int page, int pageCount) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pageCount);
}

TEST(DemoInTheReader, EveryDocumentOpensAndEndsOnItsLastPage) {
    TestReader t;
    WriteFiles(t.directory.path(), CompileCollection(DemoSource));
    EXPECT_THROW(RunReader(t.reader), ScriptEnded);  // the menu waits for its first key
    EXPECT_EQ(t.TextAt(3, 24, 2), "\x18\x19");       // up to 17 items: the up and down arrows

    for (int n = 1; n <= t.reader.settings.ItemCount + 2; ++n) {
        SCOPED_TRACE("document " + std::to_string(n));
        Document probe;
        ASSERT_TRUE(probe.Open(DocumentPath(t.directory.path(), n)));
        const int pageCount = ReadDocumentHeader(probe).pageCount;
        ASSERT_GE(pageCount, 1);

        t.terminal.Type("End");
        EXPECT_THROW(ViewDocument(t.reader, n), ScriptEnded);
        const std::string expected = PageText(pageCount, pageCount);
        EXPECT_EQ(
            t.TextAt(79 - static_cast<int>(expected.size()), 2, static_cast<int>(expected.size())),
            expected);
        EXPECT_EQ(t.reader.viewer.CurrentPage, pageCount);
        EXPECT_TRUE(t.reader.document.AtEnd());
        t.console().RestoreScreen(StoreId::Store2);
    }
}

}  // namespace
}  // namespace vellumark::testing
