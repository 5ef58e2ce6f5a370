#pragma once

#include <unistd.h>

#include <string_view>
#include <utility>

namespace vellumark {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now; false when the close reports an error (data not written).
    bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

// Waits until the descriptor can take bytes again; false when the writing is to stop.
using WaitForRoom = bool (*)(int fd);

// Writes all of `bytes` to the file descriptor, going on after short writes and
// interruptions; false at the first write that fails. A descriptor that does not block
// is waited on with `waitForRoom` while it takes nothing.
bool WriteAllBytes(int fd, std::string_view bytes, WaitForRoom waitForRoom = nullptr);

}  // namespace vellumark
