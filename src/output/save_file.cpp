#include "output/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "system/atomic_file.h"
#include "system/descriptor_writes.h"

namespace vellumark {
namespace {

constexpr char EndOfFileMark = 26;
constexpr off_t MarkSearchBytes = 128;

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where appended text starts in an existing text: at the first end-of-file mark of its
// last 128 bytes, so that it is written over the mark, or else at its end.
off_t AppendOffset(int fd, off_t size) {
    const off_t start = std::max<off_t>(0, size - MarkSearchBytes);
    std::array<char, MarkSearchBytes> tail{};
    const ssize_t count = ::pread(fd, tail.data(), static_cast<std::size_t>(size - start), start);
    if (count < 0) return -1;
    const auto mark = std::find(tail.begin(), tail.begin() + count, EndOfFileMark);
    return mark == tail.begin() + count ? size : start + (mark - tail.begin());
}

// An existing regular file under the name (through a symbolic link too).
bool IsRegularFile(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Whether the file may be written, tested without changing it.
bool CanWrite(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

std::filesystem::path SaveFilePath(const std::filesystem::path& directory,
                                   std::string_view saveFileName) {
    std::string name(saveFileName);
    const bool hasDrive = name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':';
    if (hasDrive || name.find('\\') != std::string::npos) {
        if (hasDrive) name.erase(0, 2);
        std::replace(name.begin(), name.end(), '\\', '/');
        name.erase(0, std::min(name.size(), name.find_first_not_of('/')));
    }
    return directory / name;
}

bool SaveFileExists(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return regular;
}

SaveFile::~SaveFile() {
    Undo();
}

bool SaveFile::OpenForAppend(const std::filesystem::path& path) {
    // Opened without waiting, so that a FIFO put under the name since the question
    // cannot hold the save up; only a regular file is appended to.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    kind_ = Kind::Appending;
    oldSize_ = status.st_size;
    appendFrom_ = AppendOffset(fd_, oldSize_);
    if (appendFrom_ < 0) return false;
    oldTail_.resize(static_cast<std::size_t>(oldSize_ - appendFrom_));
    return ::pread(fd_, oldTail_.data(), oldTail_.size(), appendFrom_) ==
               static_cast<ssize_t>(oldTail_.size()) &&
           ::lseek(fd_, appendFrom_, SEEK_SET) == appendFrom_;
}

bool SaveFile::OpenForReplace(const std::filesystem::path& path) {
    path_ = path;
    if (IsRegularFile(path)) {
        // The old text stays until the new one is complete (Close).
        if (!CanWrite(path)) return false;
        kind_ = Kind::Replacing;
        return true;
    }
    // Only a file this save created is removed again when the save fails.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    kind_ = Kind::Creating;
    return true;
}

bool SaveFile::Write(std::string_view bytes) {
    if (kind_ == Kind::Replacing) {
        replacement_ += bytes;
        return true;
    }
    return fd_ >= 0 && WriteAllBytes(fd_, bytes);
}

bool SaveFile::Close() {
    bool stored = false;
    switch (kind_) {
        case Kind::Appending:
            stored = CompleteAppend();
            break;
        case Kind::Creating:
            stored = CompleteNewFile();
            break;
        case Kind::Replacing:
            stored = ReplaceFileContents(path_, replacement_);
            break;
        case Kind::None:
            break;
    }
    if (stored) kind_ = Kind::None;
    Undo();
    return stored;
}

// The text is on the disk before the save counts as done; the old text after the mark
// that the new text did not cover is cut off.
bool SaveFile::CompleteAppend() {
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    if (end < 0 || (end < oldSize_ && ::ftruncate(fd_, end) != 0)) return false;
    return ::fsync(fd_) == 0 && ::close(std::exchange(fd_, -1)) == 0;
}

bool SaveFile::CompleteNewFile() {
    return ::fsync(fd_) == 0 && ::close(std::exchange(fd_, -1)) == 0;
}

// Gives up a save that did not complete: an appended file gets its old size and bytes
// back (the bytes written over lie inside the old size, so that this needs no space on a
// full disk), a new file goes again. Then the file is released.
void SaveFile::Undo() {
    if (kind_ == Kind::Appending && fd_ >= 0) {
        if (::ftruncate(fd_, oldSize_) == 0 && ::lseek(fd_, appendFrom_, SEEK_SET) == appendFrom_ &&
            WriteAllBytes(fd_, oldTail_)) {
            ::fsync(fd_);
        }
    } else if (kind_ == Kind::Creating) {
        ::unlink(path_.c_str());
    }
    kind_ = Kind::None;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace vellumark
