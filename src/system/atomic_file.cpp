#include "system/atomic_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include "system/descriptor_writes.h"

namespace vellumark {
namespace {

constexpr std::string_view RewriteMark = ".vellumark-";
constexpr std::string_view RewriteSuffix = ".new";

// The name under which the complete new text of `target` waits for its rename:
// ".MENU.DAT.vellumark-1234.new", hidden, naming the file and the process.
std::filesystem::path RewriteName(const std::filesystem::path& target, pid_t process) {
    return target.parent_path() / std::string(".")
                                      .append(target.filename().string())
                                      .append(RewriteMark)
                                      .append(std::to_string(process))
                                      .append(RewriteSuffix);
}

// The process that a rewrite name of the file `targetName` names; 0 for any other name.
pid_t ProcessOfRewriteName(std::string_view name, const std::string& targetName) {
    const std::string prefix = std::string(".").append(targetName).append(RewriteMark);
    if (!name.starts_with(prefix) || !name.ends_with(RewriteSuffix)) return 0;
    name.remove_prefix(prefix.size());
    name.remove_suffix(RewriteSuffix.size());
    if (name.empty() || name.size() > 9 || name.front() == '0') return 0;
    pid_t process = 0;
    for (char digit : name) {
        if (digit < '0' || digit > '9') return 0;
        process = process * 10 + (digit - '0');
    }
    return process;
}

bool ProcessEnded(pid_t process) {
    return process == ::getpid() || (::kill(process, 0) != 0 && errno == ESRCH);
}

// A name that is removed unless the file under it was renamed into place.
class PendingName {
  public:
    PendingName() = default;
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
    ~PendingName() {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    void Hold(std::string name) { name_ = std::move(name); }
    void Keep() { name_.clear(); }

  private:
    std::string name_;
};

// A new file in `directory` that has no name: a kill while it is written leaves
// nothing. -1 where the file system cannot make one.
int OpenUnnamedFile(const std::filesystem::path& directory) {
    return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives an unnamed file its name and renames it over `target`, with system calls only.
// `self` is the descriptor's name under /proc, through which a process that may not
// link a descriptor itself gives it a name.
bool NameAndRenameNow(int fd, const char* self, const char* name, const char* target) {
    const bool named = ::linkat(AT_FDCWD, self, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ||
                       ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0;
    if (!named) return false;
    if (::rename(name, target) == 0) return true;
    ::unlink(name);
    return false;
}

// NameAndRenameNow in a child process that a kill of the reader does not stop: before
// the child runs the new text has no name, and once it runs it does both. The child
// blocks every signal that can be blocked and makes system calls only, as a child of a
// process that may have threads must. Where no child can be started, the reader does
// it itself.
bool NameAndRename(int fd, const std::string& name, const std::string& target) {
    const std::string self = std::string("/proc/self/fd/").append(std::to_string(fd));
    sigset_t every;
    sigset_t previous;
    sigfillset(&every);
    pthread_sigmask(SIG_BLOCK, &every, &previous);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(NameAndRenameNow(fd, self.c_str(), name.c_str(), target.c_str()) ? 0 : 1);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0) return NameAndRenameNow(fd, self.c_str(), name.c_str(), target.c_str());
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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
    RemoveStaleRewrites(target);

    const std::string newName = RewriteName(target, ::getpid()).string();
    int unnamed = OpenUnnamedFile(target.parent_path());
    // Without unnamed files the new text is written under its name, which a kill while
    // it is written leaves behind for the next start to remove.
    const bool named = unnamed < 0;
    if (named) unnamed = ::open(newName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    FileDescriptor fd(unnamed);
    if (!fd.IsOpen()) return false;
    PendingName pending;
    if (named) pending.Hold(newName);

    if (!WriteAllBytes(fd.get(), bytes)) return false;
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
        // Only a privileged process may give the file away; it keeps our owner then.
    }
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0 || ::fsync(fd.get()) != 0) return false;
    if (named ? ::rename(newName.c_str(), target.c_str()) != 0
              : !NameAndRename(fd.get(), newName, target.string())) {
        return false;
    }
    pending.Keep();
    fd.Close();  // flushed already: a late error changes nothing on the disk
    SyncDirectory(target.parent_path());
    return true;
}

void RemoveStaleRewrites(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) return;
    const std::string targetName = target.filename().string();
    for (std::filesystem::directory_iterator entry(target.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        const pid_t process = ProcessOfRewriteName(entry->path().filename().string(), targetName);
        struct stat status {};
        if (process > 0 && ProcessEnded(process) && ::lstat(entry->path().c_str(), &status) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
            ::unlink(entry->path().c_str());
        }
    }
}

}  // namespace vellumark
