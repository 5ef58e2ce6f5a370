/*
 * Checks how Document reads fixed-size records through a window of WindowRecords, how files are
 * found by number, and how the page and section walks behave on damaged files. Records 0 and 1
 * form the header, the second holding the title and the page count, and text starts at record 2.
 * Seek picks the next record, ReadNext loads it and moves Position one on, and a failed read or
 * Close leaves the last record in the buffer. WriteRaw writes exact bytes where the layout itself
 * must be broken.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/document_locating.h"
#include "data/document_opening.h"
#include "test_collection.h"

namespace vellumark {
namespace {

using testing::DocumentLine;
using testing::RecordBytes;
using testing::TempDirectory;
using testing::TestReader;
using testing::WriteDocument;

// A document whose text record k holds the text "k" and the code 40 when k is a
// multiple of 10 (pages of ten records), for checking reads across the window.
std::filesystem::path WriteNumberedDocument(const TempDirectory& directory, int records) {
    std::vector<DocumentLine> lines;
    // Starts at 2 because the header takes records 0 and 1, so the file holds exactly the wanted
    // number of records. Code 40 lands on records 11, 21, 31 and so on, which makes page one
    // records 2 to 11 and lets later pages start at 12, 22, 32.
    for (int k = 2; k < records; ++k) {
        lines.push_back({std::to_string(k), static_cast<std::int16_t>(k % 10 == 1 ? 40 : 20)});
    }
    WriteDocument(directory.path(), 1, "Numbered", lines);
    return directory.path() / "1.DAT";
}

TEST(DocumentFile, ReadsEveryRecordForwardAndBackwardAcrossTheWindow) {
    TempDirectory directory;
    // No multiple of the window size, so a read that assumes whole windows would fail at the end.
    // With a window of 829 records this is 3 * 829 + 17 = 2504.
    const int records = 3 * Document::WindowRecords + 17;
    Document document;
    ASSERT_TRUE(document.Open(WriteNumberedDocument(directory, records)));
    ASSERT_EQ(document.RecordCount(), records);

    document.Seek(2);
    for (int k = 2; k < records; ++k) {
        ASSERT_TRUE(document.ReadNext());
        ASSERT_EQ(document.Text(), std::to_string(k));
        ASSERT_EQ(document.Record().Text(), std::to_string(k));
    }
    EXPECT_FALSE(document.ReadNext());
    EXPECT_TRUE(document.AtEnd());
    EXPECT_EQ(document.Text(), std::to_string(records - 1));  // the buffer keeps the last

    for (int k = records - 1; k >= 2; --k) {
        document.Seek(k);
        ASSERT_TRUE(document.ReadNext());
        ASSERT_EQ(document.Text(), std::to_string(k));
        ASSERT_EQ(document.Position(), k + 1);
    }
    // Jumps in both directions, then the buffer outlives closing.
    for (int k : {records - 1, 2, Document::WindowRecords + 5, 3, records - 2}) {
        document.Seek(k);
        ASSERT_TRUE(document.ReadNext());
        EXPECT_EQ(document.Record().Text(), std::to_string(k));
    }
    document.Close();
    EXPECT_EQ(document.Record().Text(), std::to_string(records - 2));
    EXPECT_FALSE(document.ReadNext());
}

TEST(DocumentFile, HeaderGivesSectionsPageCountAndTitle) {
    TempDirectory directory;
    WriteDocument(directory.path(), 7, "A Title", {{"x", 50}, {"y", 90}}, 1, 12);
    Document document;
    ASSERT_TRUE(document.Open(directory.path() / "7.DAT"));
    const DocumentHeader header = ReadDocumentHeader(document);
    EXPECT_EQ(header.hasSections, 1);
    EXPECT_EQ(header.pageCount, 12);
    EXPECT_EQ(header.title, "A Title");
    EXPECT_EQ(document.Record().Text(), "A Title");
    // Reading the header leaves record 1 in the buffer and Position on the first text record, so
    // the text can be read without a Seek.
    EXPECT_EQ(document.Position(), 2);
}

TEST(DocumentFile, NamesByNumberFoundWithoutRegardToCase) {
    EXPECT_EQ(DocumentFileName(12), "12.DAT");
    EXPECT_EQ(DocumentFileName(105), "105.DAT");
    TempDirectory directory;
    std::ofstream(directory.path() / "12.dat") << RecordBytes("", 0);
    std::ofstream(directory.path() / "104.Dat") << RecordBytes("", 0);
    EXPECT_EQ(DocumentPath(directory.path(), 12).filename(), "12.dat");
    EXPECT_EQ(DocumentPath(directory.path(), 104).filename(), "104.Dat");
    Document document;
    EXPECT_TRUE(document.Open(DocumentPath(directory.path(), 12)));
    EXPECT_FALSE(document.Open(DocumentPath(directory.path(), 13)));
    std::filesystem::create_directory(directory.path() / "14.DAT");
    EXPECT_FALSE(document.Open(DocumentPath(directory.path(), 14)));  // not a file
}

// ---- Broken documents --------------------------------------------------------------

void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(BrokenDocument, TrailingPartialRecordIsNeverRead) {
    TempDirectory directory;
    const auto path = directory.path() / "1.DAT";
    // Three whole records and the first 50 bytes of a fourth, which RecordCount leaves out.
    WriteRaw(path, RecordBytes("", 0) + RecordBytes("T", 1) + RecordBytes("a", 40) +
                       RecordBytes("partial", 40).substr(0, 50));
    Document document;
    ASSERT_TRUE(document.Open(path));
    EXPECT_EQ(document.RecordCount(), 3);
    // A Seek past the end stops at RecordCount, here 3.
    document.Seek(99);
    EXPECT_EQ(document.Position(), 3);
    document.Seek(2);
    EXPECT_TRUE(document.ReadNext());
    EXPECT_FALSE(document.ReadNext());
    EXPECT_EQ(document.Text(), "a");
    EXPECT_EQ(FindLastPageStart(document), 2);
}

TEST(BrokenDocument, FileEndingInsidePageEndsThatPage) {
    TempDirectory directory;
    // Page 1 is records 2..3; records 4..5 follow without a page end.
    WriteDocument(directory.path(), 1, "T", {{"a", 20}, {"b", 40}, {"c", 20}, {"d", 20}});
    Document document;
    ASSERT_TRUE(document.Open(directory.path() / "1.DAT"));
    // The unfinished page counts as the last one and starts after the code 40 in record 3. Going
    // back from the end, record 6, skips it and gives page 1 at record 2.
    EXPECT_EQ(FindLastPageStart(document), 4);
    EXPECT_EQ(FindPreviousPageStart(document, document.RecordCount()), 2);
    EXPECT_FALSE(FindNextSectionStart(document, 4, 1).has_value());
    EXPECT_EQ(FindCurrentSectionStart(document, 6), 2);
}

TEST(BrokenDocument, TooShortForItsHeaderReadsNothingAndWalksStayInside) {
    for (int records : {0, 1, 2}) {
        SCOPED_TRACE(records);
        TempDirectory directory;
        const auto path = directory.path() / "1.DAT";
        std::string bytes;
        for (int k = 0; k < records; ++k) bytes += RecordBytes("T", 40);
        WriteRaw(path, bytes);
        Document document;
        ASSERT_TRUE(document.Open(path));
        const DocumentHeader header = ReadDocumentHeader(document);
        // With two records the second's code 40 is read as the page count; a shorter file gives 0.
        EXPECT_EQ(header.pageCount, records >= 2 ? 40 : 0);
        // A start of 5 lies past the end of these files. Record 2 is the answer even though no
        // such record exists, so a caller must be ready for ReadNext to fail there.
        EXPECT_EQ(FindPageStart(document, 5), 2);
        EXPECT_EQ(FindPreviousPageStart(document, 5), 2);
        EXPECT_EQ(FindLastPageStart(document), 2);
        EXPECT_EQ(FindCurrentSectionStart(document, 5), 2);
        EXPECT_EQ(FindSectionStartBefore(document, 5, 4).record, 2);
        EXPECT_FALSE(FindNextSectionStart(document, 3, 1).has_value());
        EXPECT_LE(document.Position(), document.RecordCount());
    }
}

TEST(BrokenDocument, NoPageEndAtAllIsOnePage) {
    TempDirectory directory;
    WriteDocument(directory.path(), 1, "T", {{"a", 20}, {"b", 20}, {"c", 20}}, 0, 0);
    Document document;
    ASSERT_TRUE(document.Open(directory.path() / "1.DAT"));
    EXPECT_EQ(FindLastPageStart(document), 2);
    EXPECT_EQ(FindPageStart(document, 4), 2);
    EXPECT_EQ(FindSectionStartBefore(document, 5, 2).record, 2);
}

TEST(BrokenDocument, FileThatShrinksOrDisappearsWhileOpenEndsWhereReadingStops) {
    TempDirectory directory;
    const int records = 2 * Document::WindowRecords;
    const auto path = WriteNumberedDocument(directory, records);
    Document document;
    ASSERT_TRUE(document.Open(path));
    document.Seek(2);
    ASSERT_TRUE(document.ReadNext());  // the window now holds the first records

    // The cut falls 40 records past one window's length, so reading goes on from the loaded window
    // and meets the new end in a later one. The extra 30 bytes are a partial record.
    const int kept = Document::WindowRecords + 40;
    ASSERT_EQ(::truncate(path.c_str(), kept * RecordSize + 30), 0);
    // Counts record 2, read before the cut; the loop adds 3 to 868, which gives 867.
    int read = 1;
    while (document.ReadNext()) ++read;
    EXPECT_EQ(read, kept - 2);
    EXPECT_EQ(document.RecordCount(), kept);
    EXPECT_TRUE(document.AtEnd());
    EXPECT_EQ(document.Text(), std::to_string(kept - 1));

    // Walking back from the old end only reads what is left: the last record (868) ends
    // the page on screen, 861 and 851 end the two before it.
    ASSERT_EQ(kept, 869);
    EXPECT_EQ(FindPreviousPageStart(document, records), 852);
    std::filesystem::remove(path);
    // On POSIX, removing a file takes away its name, while the data lasts until the last open
    // descriptor closes.
    document.Seek(5);
    ASSERT_TRUE(document.ReadNext());  // the open file is still readable
    EXPECT_EQ(document.Text(), "5");
}

}  // namespace
}  // namespace vellumark
