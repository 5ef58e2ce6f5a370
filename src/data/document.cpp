#include "data/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vellumark {
namespace {

// Records kept after the position when a backward walk refills the window, so that the
// page it lands on is drawn from the same window.
constexpr std::int32_t BackwardTail = 64;

// Reads up to `size` bytes at `offset`, as many calls as it takes; the number of bytes
// read, which is short at the end of the file or after a read error.
std::size_t ReadFully(int fd, unsigned char* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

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
    record.LineCode = RecordLineCode(bytes);
    return record;
}

Document::Document() = default;

Document::~Document() {
    Close();
}

bool Document::Open(const std::filesystem::path& path) {
    Close();
    // Opened without waiting, so that a FIFO or a device under the name cannot hold the
    // reader up; only a regular file is a document, and it is read blocking as usual.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) {
        Close();
        return false;
    }
    recordCount_ =
        static_cast<std::int32_t>(std::min<off_t>(status.st_size / RecordSize, INT32_MAX));
    if (!window_) window_ = std::make_unique<unsigned char[]>(WindowRecords * RecordSize);
    return true;
}

void Document::Close() {
    KeepCurrentRecord();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    position_ = 0;
    recordCount_ = 0;
    lastRead_ = -1;
    EmptyWindow();
}

void Document::Seek(std::int32_t record) {
    position_ = std::clamp<std::int32_t>(record, 0, recordCount_);
}

const TextRecord& Document::Record() const {
    if (!decoded_) {
        record_ = DecodeRecord(current_);
        decoded_ = true;
    }
    return record_;
}

// A step back from the last record read fills the window below the position; any
// other read fills it from the position on. Near either end of the file the window
// is moved so that it still holds as many records as it can.
std::int32_t Document::WindowStartFor(std::int32_t record) const {
    const bool steppingBack = record == lastRead_ - 1;
    const std::int32_t first = steppingBack ? record - (WindowRecords - BackwardTail) : record;
    return std::max<std::int32_t>(0, std::min(first, recordCount_ - WindowRecords));
}

std::span<const unsigned char> Document::ReadRecords(std::int32_t limit) {
    const bool inWindow = position_ >= windowFirst_ && position_ < windowEnd_;
    if (limit <= 0 || (!inWindow && !FillWindow())) return {};
    const std::int32_t count = std::min(limit, windowEnd_ - position_);
    const unsigned char* const first =
        window_.get() + static_cast<std::size_t>(position_ - windowFirst_) * RecordSize;
    position_ += count;
    lastRead_ = position_ - 1;
    current_ = first + static_cast<std::size_t>(count - 1) * RecordSize;
    decoded_ = false;
    return {first, static_cast<std::size_t>(count) * RecordSize};
}

bool Document::FillWindowAndRead() {
    return FillWindow() && ReadNext();
}

// Fills the window around the position; false when it cannot hold the position.
bool Document::FillWindow() {
    if (fd_ < 0 || position_ >= recordCount_) return false;
    KeepCurrentRecord();
    const std::int32_t first = WindowStartFor(position_);
    const std::int32_t wanted = std::min(WindowRecords, recordCount_ - first);
    const std::size_t got =
        ReadFully(fd_, window_.get(), static_cast<std::size_t>(wanted) * RecordSize,
                  static_cast<off_t>(first) * RecordSize);
    const auto wholeRecords = static_cast<std::int32_t>(got / RecordSize);
    windowFirst_ = first;
    windowEnd_ = first + wholeRecords;
    if (wholeRecords < wanted) {
        // The file shrank or could not be read: it ends where the reading stopped.
        recordCount_ = windowEnd_;
        position_ = std::min(position_, recordCount_);
    }
    return position_ < windowEnd_;
}

// Copies the record buffer out of the window before the window is reused.
void Document::KeepCurrentRecord() {
    if (current_ == kept_.data()) return;
    std::memcpy(kept_.data(), current_, RecordSize);
    current_ = kept_.data();
}

}  // namespace vellumark
