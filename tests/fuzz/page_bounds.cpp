/*
 * Derives the page numbers a document may show from the count in record 1 and the page ends found
 * from record 2 on.
 */
#include "page_bounds.h"

#include <algorithm>

#include "data/document.h"

namespace vellumark::fuzz {

PageBounds PageBoundsOf(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t records = bytes.size() / RecordSize;
    const int count = records >= 2 ? RecordLineCode(data + RecordSize) : 0;
    int pageEnds = 0;
    for (std::size_t record = 2; record < records; ++record) {
        pageEnds += IsPageEnd(RecordLineCode(data + record * RecordSize)) ? 1 : 0;
    }
    const bool endsAPage =
        records > 2 && IsPageEnd(RecordLineCode(data + (records - 1) * RecordSize));
    if (bytes.size() % RecordSize == 0 && endsAPage && count == pageEnds) return {1, count};
    const int pages = pageEnds + 1;
    // For an empty file count is 0 and pages is 1, which gives -1 to 2.
    return {std::min(1, count) - pages, std::max(1, count) + pages};
}

}  // namespace vellumark::fuzz
