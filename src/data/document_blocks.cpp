#include <unistd.h>

#include <algorithm>

#include "data/document.h"

namespace vellumark {

std::int32_t Document::ReadRecords(std::span<unsigned char> bytes) {
    if (fd_ < 0 || position_ >= recordCount_) return 0;
    const auto wanted = std::min<std::size_t>(bytes.size() / RecordSize,
                                              static_cast<std::size_t>(recordCount_ - position_));
    if (wanted == 0) return 0;
    const off_t offset = static_cast<off_t>(position_) * RecordSize;
    const ssize_t got = ::pread(fd_, bytes.data(), wanted * RecordSize, offset);
    if (got < RecordSize) return 0;
    // A file that shrank since it was opened gives fewer records; a part is no record.
    const auto count = static_cast<std::int32_t>(got / RecordSize);
    record_ = DecodeRecord(bytes.data() + static_cast<std::size_t>(count - 1) * RecordSize);
    position_ += count;
    return count;
}

}  // namespace vellumark
