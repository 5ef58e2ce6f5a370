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

// Cuts an existing text at the first end-of-file mark of its last 128 bytes, so that
// what is appended is written over the mark.
bool CutAtEndOfFileMark(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    if (!S_ISREG(status.st_mode) || status.st_size == 0) return true;
    const off_t start = std::max<off_t>(0, status.st_size - MarkSearchBytes);
    std::array<char, MarkSearchBytes> tail{};
    const ssize_t count =
        ::pread(fd, tail.data(), static_cast<std::size_t>(status.st_size - start), start);
    if (count < 0) return false;
    const auto mark = std::find(tail.begin(), tail.begin() + count, EndOfFileMark);
    if (mark == tail.begin() + count) return true;
    return ::ftruncate(fd, start + (mark - tail.begin())) == 0;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    const bool isFolder = ::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode);
    ::close(fd);
    return !isFolder;
}

SaveFile::~SaveFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool SaveFile::OpenForAppend(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0 && CutAtEndOfFileMark(fd_);
}

bool SaveFile::OpenForReplace(const std::filesystem::path& path) {
    if (IsRegularFile(path)) {
        // The old text stays until the new one is complete (Close).
        replacing_ = CanWrite(path);
        path_ = path;
        return replacing_;
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool SaveFile::WriteLine(std::string_view text) {
    if (replacing_) {
        replacement_ += WithLineEnd(text);
        return true;
    }
    return fd_ >= 0 && WriteAllBytes(fd_, WithLineEnd(text));
}

bool SaveFile::Close() {
    if (replacing_) {
        replacing_ = false;
        return ReplaceFileContents(path_, replacement_);
    }
    if (fd_ < 0) return false;
    struct stat status {};
    const bool synced = ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode) || ::fsync(fd_) == 0;
    return ::close(std::exchange(fd_, -1)) == 0 && synced;
}

}  // namespace vellumark
