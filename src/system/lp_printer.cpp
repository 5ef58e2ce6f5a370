#include "system/lp_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include "system/descriptor_writes.h"
#include "system/terminal_guard.h"

extern char** environ;

namespace vellumark {
namespace {

// posix_spawn's attribute and file-action objects, destroyed on every way out.
class SpawnSetup {
  public:
    SpawnSetup() {
        ok_ = posix_spawnattr_init(&attributes_) == 0;
        ok_ = posix_spawn_file_actions_init(&actions_) == 0 && ok_;
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }

    // lp reads `input` as its standard input, writes its messages to /dev/null, and
    // starts with default signal handling and no blocked signals (the reader ignores
    // SIGPIPE, which lp would otherwise inherit).
    bool Prepare(int input) {
        sigset_t none;
        sigset_t pipeSignal;
        sigemptyset(&none);
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        return ok_ && posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY,
                                                0) == 0 &&
               posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &pipeSignal) == 0 &&
               posix_spawnattr_setflags(&attributes_,
                                        POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }

    // Starts `lp -t title`; the process id, or -1 when it cannot be started.
    pid_t Start(std::string title) {
        char name[] = "lp";
        char titleOption[] = "-t";
        char* arguments[] = {name, titleOption, title.data(), nullptr};
        pid_t child = -1;
        if (posix_spawnp(&child, name, &actions_, &attributes_, arguments, environ) != 0) {
            return -1;
        }
        return child;
    }

  private:
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

void CloseDescriptor(int& fd) {
    if (fd >= 0) ::close(std::exchange(fd, -1));
}

// How long lp has to end after a given-up job is taken from it, before it is killed.
constexpr int GraceMilliseconds = 2000;

// A descriptor that becomes readable when the child ends; not open where the system has
// none, and the waits then block in waitpid.
FileDescriptor ExitDescriptor(pid_t child) {
    return FileDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
}

// Collects the child's exit, which has come or is about to; true when it exited with
// status 0.
bool CollectExit(pid_t& child) {
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    child = -1;
    return waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends a child whose job is given up: asked to end, then killed when it does not (at
// once where the system cannot wait for it with a time limit).
void EndChild(pid_t& child) {
    ::kill(child, SIGTERM);
    const FileDescriptor exit = ExitDescriptor(child);
    pollfd ended{exit.get(), POLLIN, 0};
    if (!exit.IsOpen() || ::poll(&ended, 1, GraceMilliseconds) <= 0) ::kill(child, SIGKILL);
    CollectExit(child);
}

// Waits for the child to end; true when it exited with status 0. A request to end the
// program meanwhile gives the job up.
bool WaitForExit(pid_t& child) {
    const FileDescriptor exit = ExitDescriptor(child);
    if (exit.IsOpen() && !WaitUntilReady(exit.get(), POLLIN)) {
        EndChild(child);
        return false;
    }
    return CollectExit(child);
}

}  // namespace

LpPrinter::~LpPrinter() {
    // Only a job cut short by a request to end the program is still open here: lp is
    // ended so that it does not print the part it was given.
    CloseDescriptor(pipe_);
    if (child_ >= 0) EndChild(child_);
}

bool LpPrinter::Open(std::string_view title) {
    Close();
    // A write to a pipe that lp has closed must come back as an error, not end the
    // reader. Nothing else the reader does relies on SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // The reader's end does not block, so that a signal is answered while lp is busy.
    if (::fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) {
        CloseDescriptor(ends[0]);
        CloseDescriptor(ends[1]);
        return false;
    }
    SpawnSetup setup;
    if (setup.Prepare(ends[0])) child_ = setup.Start(std::string(title));
    CloseDescriptor(ends[0]);
    if (child_ < 0) {
        CloseDescriptor(ends[1]);
        return false;
    }
    pipe_ = ends[1];
    return true;
}

bool LpPrinter::Write(std::string_view bytes) {
    AnswerTermination();
    const auto untilLpTakesMore = [](int fd) { return WaitUntilReady(fd, POLLOUT); };
    const bool written = pipe_ >= 0 && WriteAllBytes(pipe_, bytes, untilLpTakesMore);
    AnswerTermination();  // the write stopped for it
    return written;
}

bool LpPrinter::Close() {
    if (child_ < 0) return false;
    const bool closed = pipe_ < 0 || ::close(std::exchange(pipe_, -1)) == 0;
    const bool exited = WaitForExit(child_);
    return closed && exited;
}

}  // namespace vellumark
