/*
 * Runs the page and section walks over small documents and checks the record they return, the page
 * number and where they leave Position. The table pairs a walk with a shape and a start; for each
 * row the loop writes the shape to a fresh file, calls the walk and compares. In the shapes, codes
 * 40, 60 and 80 end a page, while 50, 70 and 90 end a page and its section, so a new page or
 * section begins at the record after such a code.
 */
#include "data/document_locating.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_collection.h"

namespace vellumark {
namespace {

using testing::DocumentLine;
using testing::TempDirectory;
using testing::WriteDocument;

// Document shapes, as the LineCodes of records 2 on.
//
// Plain: three pages without sections; pages start at records 2, 5 and 7; 11 records.
const std::vector<std::int16_t> Plain = {20, 20, 40, 20, 40, 20, 20, 20, 40};
// Sectioned: seven pages of two records in three sections (pages 1-2, 3-4, 5-7); page k
// starts at record 2k; 16 records.
const std::vector<std::int16_t> Sectioned = {20, 40, 20, 50, 20, 40, 20,
                                             70, 20, 60, 20, 80, 20, 90};
// One page only.
const std::vector<std::int16_t> OnePage = {0, 20, 40};

struct Shape {
    const char* name;
    const std::vector<std::int16_t>* codes;
    int pageCount;  // what record 1's LineCode holds
};

const Shape PlainShape{"plain", &Plain, 3};
// The page count sits in record 1's LineCode, where 40, 50, 60 or 90 looks just like an end code.
// These shapes are there for a backward walk that goes below record 2 and takes the header for
// text.
const Shape PlainCount40{"plain, page count 40", &Plain, 40};
const Shape SectionedShape{"sectioned", &Sectioned, 7};
const Shape SectionedCount50{"sectioned, page count 50", &Sectioned, 50};
const Shape SectionedCount60{"sectioned, page count 60", &Sectioned, 60};
const Shape SectionedCount90{"sectioned, page count 90", &Sectioned, 90};
const Shape OnePageShape{"one page", &OnePage, 1};

// The order has to match walkNames in the test, which is indexed by the enum's value.
enum class Walk {
    PageStart,
    PreviousPageStart,
    LastPageStart,
    NextSectionStart,
    SectionStartBefore,
    CurrentSectionStart
};

// The walk sets out from start, and page is the number the section walks count from; the others
// ignore it. Walks that return just a record leave expectedPage at 0.
struct Case {
    Walk walk;
    const Shape* shape;
    std::int32_t start;                          // r or p
    std::int16_t page;                           // for the section walks
    std::optional<std::int32_t> expectedRecord;  // nullopt: no next section
    std::int16_t expectedPage;
};

// Hands the document back by reference because ASSERT_TRUE needs a void function. A failed
// assertion leaves this helper alone, so the caller still runs on. The section flag is 1 for every
// shape, the plain ones included.
void OpenShape(TempDirectory& directory, const Shape& shape, Document& document) {
    std::vector<DocumentLine> lines;
    for (std::int16_t code : *shape.codes) lines.push_back({"line", code});
    WriteDocument(directory.path(), 1, "Title", lines, 1, shape.pageCount);
    ASSERT_TRUE(document.Open(directory.path() / "1.DAT"));
}

TEST(DocumentLocating, WalksFindTheirPageOrSection) {
    // For the previous-page walk, start is the record after the page on screen: 7 follows page 2
    // (records 5 and 6), so the answer is page 1 at record 2. The next-section walk from 4 with
    // page 1 passes code 50 in record 5, which ends page 2, and returns record 6 as page 3. Going
    // back from 14 with page 6 stops after code 70 in record 9, at record 10 and page 5; from 12
    // with page 5, already the section's first page, it goes on to record 6.
    const std::vector<Case> cases = {
        {Walk::PageStart, &PlainShape, 2, 0, 2, 0},  // the first text record
        {Walk::PageStart, &PlainShape, 3, 0, 2, 0},
        {Walk::PageStart, &PlainShape, 4, 0, 2, 0},  // page 1's own end record
        {Walk::PageStart, &PlainShape, 5, 0, 5, 0},
        {Walk::PageStart, &PlainShape, 6, 0, 5, 0},  // page 2's own end record
        {Walk::PageStart, &PlainShape, 10, 0, 7, 0},
        {Walk::PageStart, &PlainCount40, 3, 0, 2, 0},        // record 1 is no page end
        {Walk::PreviousPageStart, &PlainShape, 7, 0, 2, 0},  // from page 2
        {Walk::PreviousPageStart, &PlainCount40, 7, 0, 2, 0},
        {Walk::PreviousPageStart, &PlainShape, 11, 0, 5, 0},  // from the last page
        {Walk::PreviousPageStart, &SectionedShape, 16, 0, 12, 0},
        {Walk::LastPageStart, &PlainShape, 0, 0, 7, 0},
        {Walk::LastPageStart, &SectionedShape, 0, 0, 14, 0},
        {Walk::LastPageStart, &OnePageShape, 0, 0, 2, 0},
        {Walk::NextSectionStart, &SectionedShape, 4, 1, 6, 3},
        {Walk::NextSectionStart, &SectionedShape, 6, 2, 6, 3},  // own end record ends s1
        {Walk::NextSectionStart, &SectionedShape, 8, 3, 10, 5},
        {Walk::NextSectionStart, &SectionedShape, 12, 5, std::nullopt, 0},  // last section
        {Walk::NextSectionStart, &SectionedShape, 16, 7, std::nullopt, 0},  // ends the file
        {Walk::NextSectionStart, &PlainShape, 5, 1, std::nullopt, 0},       // no sections
        {Walk::SectionStartBefore, &SectionedShape, 14, 6, 10, 5},          // middle of section 3
        {Walk::SectionStartBefore, &SectionedShape, 16, 7, 10, 5},
        {Walk::SectionStartBefore, &SectionedShape, 12, 5, 6, 3},  // first page of s3
        {Walk::SectionStartBefore, &SectionedShape, 10, 4, 6, 3},
        {Walk::SectionStartBefore, &SectionedShape, 8, 3, 2, 1},
        {Walk::SectionStartBefore, &SectionedShape, 4, 2, 2, 1},
        {Walk::SectionStartBefore, &SectionedCount50, 8, 3, 2, 1},
        {Walk::SectionStartBefore, &SectionedCount60, 6, 2, 2, 1},
        {Walk::SectionStartBefore, &SectionedCount90, 8, 3, 2, 1},
        {Walk::SectionStartBefore, &PlainCount40, 11, 3, 2, 1},
        {Walk::CurrentSectionStart, &SectionedShape, 4, 0, 2, 0},  // page 1
        {Walk::CurrentSectionStart, &SectionedShape, 6, 0, 2, 0},  // page 2 ends s1
        {Walk::CurrentSectionStart, &SectionedCount90, 6, 0, 2, 0},
        {Walk::CurrentSectionStart, &SectionedShape, 8, 0, 6, 0},
        {Walk::CurrentSectionStart, &SectionedShape, 10, 0, 6, 0},  // page 4 ends s2
        {Walk::CurrentSectionStart, &SectionedShape, 16, 0, 10, 0},
    };
    for (const Case& c : cases) {
        const char* walkNames[] = {"FindPageStart",          "FindPreviousPageStart",
                                   "FindLastPageStart",      "FindNextSectionStart",
                                   "FindSectionStartBefore", "FindCurrentSectionStart"};
        SCOPED_TRACE(std::string(walkNames[int(c.walk)]) + " from " + std::to_string(c.start) +
                     ", " + c.shape->name);
        // Destruction runs in reverse order, so the document goes before the directory that holds
        // its file.
        TempDirectory directory;
        Document document;
        OpenShape(directory, *c.shape, document);
        std::optional<std::int32_t> record;
        std::int16_t page = 0;
        switch (c.walk) {
            case Walk::PageStart:
                record = FindPageStart(document, c.start);
                break;
            case Walk::PreviousPageStart:
                record = FindPreviousPageStart(document, c.start);
                break;
            case Walk::LastPageStart:
                record = FindLastPageStart(document);
                break;
            case Walk::NextSectionStart:
                if (auto found = FindNextSectionStart(document, c.start, c.page)) {
                    record = found->record;
                    page = found->page;
                }
                break;
            case Walk::SectionStartBefore: {
                const PageStart found = FindSectionStartBefore(document, c.start, c.page);
                record = found.record;
                page = found.page;
                break;
            }
            case Walk::CurrentSectionStart:
                record = FindCurrentSectionStart(document, c.start);
                break;
        }
        EXPECT_EQ(record, c.expectedRecord);
        EXPECT_EQ(page, c.expectedPage);
        // A walk also leaves the document on the record it found, ready for reading; when there is
        // no next section it rests at the end, record 16 in the sectioned shape.
        EXPECT_EQ(document.Position(), c.expectedRecord.value_or(document.RecordCount()));
    }
}

}  // namespace
}  // namespace vellumark
