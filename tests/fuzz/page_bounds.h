#pragma once

#include <string_view>

namespace vellumark::fuzz {

// The page numbers the viewer may show for a document file. A sound file (whole
// records, its header's page count is the number of its page ends, the last record ends
// a page) shows 1 to the page count. A broken one may show numbers outside that, but
// never further outside than the file has pages.
struct PageBounds {
    int lowest = 1;
    int highest = 1;
    bool Hold(int page) const { return page >= lowest && page <= highest; }
};
PageBounds PageBoundsOf(std::string_view documentBytes);

}  // namespace vellumark::fuzz
