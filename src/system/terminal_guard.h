#pragma once

#include <termios.h>

#include <array>
#include <csignal>
#include <string_view>

namespace vellumark {

// Raised from the terminal's waits when SIGTERM, SIGHUP or SIGINT arrived or the
// terminal hung up. It unwinds the program so that every file and the terminal are
// closed as on a normal end; main turns it into exit status 128 + signal.
struct TerminationRequested {
    int signal;
};

// Throws TerminationRequested when SIGTERM, SIGHUP or SIGINT has arrived while a
// TerminalGuard lives; for work outside the terminal's own waits (a print job).
void AnswerTermination();

// Waits until `fd` is ready for `events` (poll's flags) or has failed; false when a
// request to end the program arrived first (or had arrived), so that no wait on a
// printer or a child process holds a signal back.
bool WaitUntilReady(int fd, short events);

// The signals the terminal back end answers while it runs, installed for its lifetime:
// a resize, a request to end and (with job control) a request to stop are noted and
// answered by the terminal's waits (a self-pipe wakes them); a crash writes the
// precomputed reset sequence and the saved terminal modes back, then takes its usual
// course.
class TerminalGuard {
  public:
    TerminalGuard();
    ~TerminalGuard();
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;

    // Readable when a signal arrived since the last DrainWakeups.
    int WakeDescriptor() const;
    void DrainWakeups();
    // Whether the terminal was resized since the last call.
    bool TakeResize();
    // The signal that asked the program to end, or 0.
    int TerminationSignal() const;

    // Whether the shell has job control: SIGTSTP was not ignored when the guard began.
    bool JobControl() const { return jobControl_; }
    // Whether a SIGTSTP asked the program to stop since the last call.
    bool TakeStopRequest();
    // Stops the process as SIGTSTP does by default (with `wholeJob`, every process of
    // its group, as Ctrl+Z in the terminal would) and returns once it is continued.
    void StopUntilContinued(bool wholeJob);

    // What a crash restores: `reset` is written to `terminal`, whose modes become
    // `modes`. Stored in fixed memory so that the crash handler can use it.
    void ArmCrashRestore(std::string_view reset, int terminal, const termios& modes);
    void DisarmCrashRestore();

  private:
    static constexpr std::array<int, 3> TerminationSignals{SIGTERM, SIGHUP, SIGINT};
    static constexpr std::array<int, 6> CrashSignals{SIGSEGV, SIGBUS,  SIGFPE,
                                                     SIGILL,  SIGABRT, SIGQUIT};
    static constexpr std::size_t SignalCount = 1 + TerminationSignals.size() + CrashSignals.size();
    std::array<struct sigaction, SignalCount> previous_{};
    bool jobControl_ = false;
    struct sigaction previousStop_ {};
};

}  // namespace vellumark
