/*
 * Turns signals into notes that ordinary code answers later. A handler sets a flag and writes a
 * byte to a pipe, which wakes a poll that watches the read end; the woken code then looks at the
 * flags. Crash signals are handled on the spot, from a reset string and modes stored beforehand.
 * This state belongs to the whole program, so a second TerminalGuard must not begin while one
 * lives.
 */
#include "system/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace vellumark {
namespace {

// Shared with the signal handlers, so plain static storage.
volatile std::sig_atomic_t resizePending = 0;
// Stays set once noted, so that later waits end as well; a new guard clears it.
volatile std::sig_atomic_t terminationSignal = 0;
volatile std::sig_atomic_t stopPending = 0;
int wakeRead = -1;
int wakeWrite = -1;

volatile std::sig_atomic_t crashArmed = 0;
char crashReset[512];
std::size_t crashResetLength = 0;
int crashTerminal = -1;
termios crashModes{};

// The interrupted code may be about to look at errno, so it is kept. When the pipe is full the
// write fails, which loses nothing: the bytes already in it wake poll.
void Wake() {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    errno = savedErrno;
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void RestoreTerminalNow() {
    if (!crashArmed) return;
    // Disarmed before writing, so a crash during the restore goes straight on to the default
    // action.
    crashArmed = 0;
    std::size_t done = 0;
    // Goes on after a partial write. After an error the rest is given up, but the modes are still
    // put back.
    while (done < crashResetLength) {
        const ssize_t written = write(crashTerminal, crashReset + done, crashResetLength - done);
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    tcsetattr(crashTerminal, TCSANOW, &crashModes);
}

void OnResize(int) {
    resizePending = 1;
    Wake();
}

void OnStop(int) {
    stopPending = 1;
    Wake();
}

void OnCrash(int signal) {
    RestoreTerminalNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnTermination(int signal) {
    // A second request while the first is still being answered: end at once.
    if (terminationSignal != 0) OnCrash(signal);
    // Also reached on a second request: the signal OnCrash raised is blocked until this handler
    // returns, and ends the process then.
    terminationSignal = signal;
    Wake();
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, &previous);
}

void DrainWakeDescriptor() {
    char bytes[64];
    while (wakeRead >= 0 && read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void AnswerTermination() {
    if (const int signal = terminationSignal) throw TerminationRequested{signal};
}

bool WaitUntilReady(int fd, short events) {
    // A signal landing between this test and poll has already put its byte in the pipe, so poll
    // returns at once.
    while (terminationSignal == 0) {
        // Without a guard the wake descriptor is -1, which poll passes over.
        pollfd watched[2] = {{fd, events, 0}, {wakeRead, POLLIN, 0}};
        const int ready = poll(watched, 2, -1);
        if (ready < 0 && errno != EINTR) return true;  // the caller's next step meets the error
        if (ready <= 0) continue;
        if (watched[1].revents != 0) DrainWakeDescriptor();  // a resize stays noted
        if (watched[0].revents != 0) return terminationSignal == 0;
    }
    return false;
}

TerminalGuard::TerminalGuard() {
    int pipeEnds[2];
    // Made before the handlers that write to it. Non-blocking, so that neither a handler nor the
    // drain loop can hang.
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "self-pipe");
    }
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    resizePending = 0;
    terminationSignal = 0;
    std::size_t slot = 0;
    // The destructor reads the slots in this same order.
    Install(SIGWINCH, OnResize, SA_RESTART, previous_[slot++]);
    for (int signal : TerminationSignals)
        Install(signal, OnTermination, SA_RESTART, previous_[slot++]);
    for (int signal : CrashSignals)
        Install(signal, OnCrash, SA_RESETHAND | SA_NODEFER, previous_[slot++]);
    stopPending = 0;
    // Only asked here: where SIGTSTP is ignored it must stay ignored.
    sigaction(SIGTSTP, nullptr, &previousStop_);
    jobControl_ = previousStop_.sa_handler != SIG_IGN;
    if (jobControl_) Install(SIGTSTP, OnStop, SA_RESTART, previousStop_);
}

TerminalGuard::~TerminalGuard() {
    DisarmCrashRestore();
    std::size_t slot = 0;
    sigaction(SIGWINCH, &previous_[slot++], nullptr);
    for (int signal : TerminationSignals) sigaction(signal, &previous_[slot++], nullptr);
    for (int signal : CrashSignals) sigaction(signal, &previous_[slot++], nullptr);
    if (jobControl_) sigaction(SIGTSTP, &previousStop_, nullptr);
    // Closed after the handlers are gone, so that none writes to a closed or reused descriptor.
    close(wakeRead);
    close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

int TerminalGuard::WakeDescriptor() const {
    return wakeRead;
}

void TerminalGuard::DrainWakeups() {
    DrainWakeDescriptor();
}

bool TerminalGuard::TakeResize() {
    if (!resizePending) return false;
    // Cleared before the caller asks for the size, so a resize during its answer is noted anew;
    // several before it count as one.
    resizePending = 0;
    return true;
}

int TerminalGuard::TerminationSignal() const {
    return terminationSignal;
}

bool TerminalGuard::TakeStopRequest() {
    if (!stopPending) return false;
    stopPending = 0;
    return true;
}

void TerminalGuard::StopUntilContinued(bool wholeJob) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ours {};
    // OnStop would merely note the signal, so the default action stands in for the stop.
    sigaction(SIGTSTP, &standard, &ours);
    // The stop takes effect before kill returns; it returns on SIGCONT.
    kill(wholeJob ? 0 : getpid(), SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    // A request noted just before the swap has been answered by this stop.
    stopPending = 0;
}

void TerminalGuard::ArmCrashRestore(std::string_view reset, int terminal, const termios& modes) {
    // Disarmed while the fields change, so that a crash halfway does not use a mixture of old and
    // new.
    crashArmed = 0;
    crashResetLength = std::min(reset.size(), sizeof crashReset);
    std::memcpy(crashReset, reset.data(), crashResetLength);
    crashTerminal = terminal;
    crashModes = modes;
    crashArmed = 1;
}

void TerminalGuard::DisarmCrashRestore() {
    crashArmed = 0;
}

}  // namespace vellumark
