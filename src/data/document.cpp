#include "data/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vellumark {

std::string_view TextRecord::Text() const {
    return {text.data(), std::min<std::size_t>(length, MaxLineLength)};
}

std::string EncodeRecord(std::string_view text, std::int16_t code) {
    std::string bytes(RecordSize, '\0');
    const std::size_t length = std::min<std::size_t>(text.size(), MaxLineLength);
    bytes[0] = static_cast<char>(length);
    std::copy_n(text.begin(), length, bytes.begin() + 1);
    const auto value = static_cast<std::uint16_t>(code);
    bytes[77] = static_cast<char>(value & 0xFF);
    bytes[78] = static_cast<char>(value >> 8);
    return bytes;
}

TextRecord DecodeRecord(const unsigned char* bytes) {
    TextRecord record;
    record.length = bytes[0];
    std::memcpy(record.text.data(), bytes + 1, MaxLineLength);
    record.LineCode = static_cast<std::int16_t>(bytes[77] | (bytes[78] << 8));
    return record;
}

Document::~Document() { Close(); }

bool Document::Open(const std::filesystem::path& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        Close();
        return false;
    }
    recordCount_ = static_cast<std::int32_t>(
        std::min<off_t>(status.st_size / RecordSize, INT32_MAX));
    position_ = 0;
    return true;
}

void Document::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    position_ = 0;
    recordCount_ = 0;
}

bool Document::ReadNext() {
    if (fd_ < 0 || position_ >= recordCount_) return false;
    unsigned char bytes[RecordSize];
    const off_t offset = static_cast<off_t>(position_) * RecordSize;
    if (::pread(fd_, bytes, RecordSize, offset) != RecordSize) return false;
    record_ = DecodeRecord(bytes);
    ++position_;
    return true;
}

void Document::Seek(std::int32_t record) {
    position_ = std::clamp<std::int32_t>(record, 0, recordCount_);
}

}  // namespace vellumark
