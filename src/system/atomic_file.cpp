#include "system/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/descriptor_writes.h"

namespace vellumark {
namespace {

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string name) : name_(std::move(name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    const std::string& name() const { return name_; }
    void Keep() { name_.clear(); }

  private:
    std::string name_;
};

// Makes the rename itself last. A file system that cannot flush a directory still
// holds the new file, so a failure here is not a failed rewrite.
void SyncDirectory(const std::filesystem::path& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsOpen()) ::fsync(fd.get());
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path) {
    // Non-blocking, so that a FIFO under the name cannot hold the reader up.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd.IsOpen() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) return contents;
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    struct stat old {};
    if (error || ::stat(target.c_str(), &old) != 0) return false;
    // The rename would replace a file that may not be written (a read-only file) all
    // the same; such a file is kept as it is.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;

    std::string pattern = (target.parent_path() /
                           std::string(".").append(target.filename().string()).append(".XXXXXX"))
                              .string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.IsOpen()) return false;
    TemporaryFile temporary(pattern);

    if (!WriteAllBytes(fd.get(), bytes)) return false;
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
        // Only a privileged process may give the file away; it keeps our owner then.
    }
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return false;
    if (::fsync(fd.get()) != 0 || !fd.Close()) return false;
    if (::rename(temporary.name().c_str(), target.c_str()) != 0) return false;
    temporary.Keep();
    SyncDirectory(target.parent_path());
    return true;
}

}  // namespace vellumark
