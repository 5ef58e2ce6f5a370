#pragma once

#include <cstdint>
#include <optional>

#include "data/document.h"

namespace vellumark {

// The first record of a page and that page's number.
struct PageStart {
    std::int32_t record = 2;
    std::int16_t page = 1;
};

// Each walk reads records through the document's buffer and leaves the position as
// its description in the reader's documentation says. None reads before record 0 or
// past the last whole record, whatever the file holds.

// The first record of the page that holds text record r.
std::int32_t FindPageStart(Document& document, std::int32_t r);
// p is the first record of the page after page c (c >= 2): the first record of page c - 1.
std::int32_t FindPreviousPageStart(Document& document, std::int32_t p);
// The first record of the last page.
std::int32_t FindLastPageStart(Document& document);
// p is the first record of the page after page `page`: the first page of the next
// section, or nothing when no section follows.
std::optional<PageStart> FindNextSectionStart(Document& document, std::int32_t p,
                                              std::int16_t page);
// As above with page >= 2: the first page of the section that holds page - 1.
PageStart FindSectionStartBefore(Document& document, std::int32_t p, std::int16_t page);
// p is the first record of the page after the page on screen: the first record of the
// section that holds the page on screen.
std::int32_t FindCurrentSectionStart(Document& document, std::int32_t p);

}  // namespace vellumark
