#include "system/lp_printer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "system/atomic_file.h"
#include "system/terminal_guard.h"
#include "test_collection.h"

namespace vellumark::testing {
namespace {

// A fake `lp` first on PATH for the test's lifetime: a shell script with the given body.
class FakeLp {
  public:
    explicit FakeLp(const std::string& body) {
        const std::filesystem::path script = directory.path() / "lp";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path == nullptr ? "" : path;
        ::setenv("PATH", (directory.path().string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeLp() { ::setenv("PATH", oldPath_.c_str(), 1); }
    FakeLp(const FakeLp&) = delete;
    FakeLp& operator=(const FakeLp&) = delete;

    TempDirectory directory;

  private:
    std::string oldPath_;
};

// Waits, generously, until the fake lp has written the file `name` beside itself; its
// contents, or nothing after the wait.
std::optional<std::string> WaitForLpFile(const FakeLp& lp, const std::string& name) {
    const std::filesystem::path path = lp.directory.path() / name;
    for (int waited = 0; waited < 2000; ++waited) {
        const std::optional<std::string> text = ReadRegularFile(path);
        if (text && text->ends_with("\n")) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// No child of the test process is left unwaited for.
bool NoChildLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(LpPrinter, SendsTheBytesToLpUnderTheJobTitle) {
    TempDirectory out;
    const std::string dir = out.path().string();
    FakeLp lp("for a in \"$@\"; do printf '[%s]' \"$a\"; done > " + dir + "/arguments\n" +
              "echo $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2) > " + dir + "/messages\n" +
              "cat > " + dir + "/job");
    // A title is one argument whatever it holds: blanks, quotes, a leading hyphen.
    for (const std::string title : {"Guide \xE2\x94\x82 \"it's\"", "-d x; rm", ""}) {
        SCOPED_TRACE(title);
        LpPrinter printer;
        ASSERT_TRUE(printer.Open(title));
        EXPECT_TRUE(printer.Write("Title \xFE\xF9\r\n"));
        EXPECT_TRUE(printer.Write("\n"));
        EXPECT_TRUE(printer.Close());
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(ReadRegularFile(out.path() / "job"), "Title \xFE\xF9\r\n\n");
        EXPECT_EQ(ReadRegularFile(out.path() / "arguments"), "[-t][" + title + "]");
        // lp's own messages cannot reach the reader's screen.
        EXPECT_EQ(ReadRegularFile(out.path() / "messages"), "/dev/null /dev/null\n");
        EXPECT_FALSE(printer.Write("after the close\n"));
    }
}

TEST(LpPrinter, CloseFailsWhenLpExitsNonZeroOrIsKilled) {
    for (const std::string body : {"cat > /dev/null; exit 1", "kill -9 $$"}) {
        SCOPED_TRACE(body);
        FakeLp lp(body);
        LpPrinter printer;
        ASSERT_TRUE(printer.Open("Title"));
        printer.Write("line\n");
        EXPECT_FALSE(printer.Close());
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST(LpPrinter, AWriteFailsOnceLpStopsReading) {
    FakeLp lp("exit 0");
    LpPrinter printer;
    ASSERT_TRUE(printer.Open("Title"));
    // The pipe takes some lines before lp's end is seen; the test process must live
    // through the broken pipe.
    const std::string line(200, 'x');
    int written = 0;
    while (written < 100000 && printer.Write(line)) ++written;
    EXPECT_LT(written, 100000);
    printer.Close();
    EXPECT_TRUE(NoChildLeft());
}

TEST(LpPrinter, OpenFailsWhenLpCannotBeStarted) {
    TempDirectory empty;
    const char* path = std::getenv("PATH");
    const std::string oldPath = path == nullptr ? "" : path;
    ::setenv("PATH", empty.path().c_str(), 1);
    LpPrinter printer;
    EXPECT_FALSE(printer.Open("Title"));
    EXPECT_FALSE(printer.Write("line\n"));
    EXPECT_FALSE(printer.Close());
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(NoChildLeft());
}

// A job still open when the printer goes (the program is ending on a signal) is given
// up: lp is asked to end, killed when it does not, and waited for.
TEST(LpPrinter, AJobStillOpenIsGivenUpWhenThePrinterGoes) {
    struct Case {
        const char* what;
        std::string body;
        std::optional<std::string> ended;
    };
    const Case cases[] = {
        {"lp ends when asked", "trap 'echo TERM > ended; exit 1' TERM; echo > ready; cat",
         "TERM\n"},
        {"lp does not", "trap '' TERM; echo > ready; exec sleep 600", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLp lp("cd \"$(dirname \"$0\")\"; " + c.body);
        {
            LpPrinter printer;
            ASSERT_TRUE(printer.Open("Title"));
            EXPECT_TRUE(printer.Write("half a job\n"));
            ASSERT_TRUE(WaitForLpFile(lp, "ready"));
        }
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(ReadRegularFile(lp.directory.path() / "ended"), c.ended);
    }
}

// SIGTERM, SIGHUP or SIGINT while lp takes nothing (a busy spooler) or does not end is
// answered at once: a write throws, a close gives the job up. The job runs on a thread;
// should it hold the signal back, lp is killed after a generous wait so that the test
// fails instead of hanging.
TEST(LpPrinter, ARequestToEndIsAnsweredWhileLpIsBusy) {
    struct Case {
        const char* what;
        std::string lpBody;
        std::function<std::string(LpPrinter&)> job;
        std::string outcome;  // "signal" stands for the signal's number
        bool lpEndedByTheJob;
    };
    const std::vector<Case> cases = {
        {"lp does not read", "exec sleep 600",
         [](LpPrinter& printer) {
             const std::string line(200, 'x');
             for (int written = 0; written < 10000; ++written) {
                 if (!printer.Write(line)) return std::string("write failed");
             }
             return std::string("all written");
         },
         "signal", false},
        {"lp does not end", "cat > /dev/null; exec sleep 600",
         [](LpPrinter& printer) {
             return std::string(printer.Close() ? "closed" : "close failed");
         },
         "close failed", true},
    };
    for (const Case& c : cases) {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(std::string(c.what) + ", " + sigabbrev_np(signal));
            FakeLp lp("echo $$ > \"$(dirname \"$0\")/pid\"; " + c.lpBody);
            const TerminalGuard guard;
            LpPrinter printer;
            ASSERT_TRUE(printer.Open("Title"));
            const pid_t lpProcess = std::stoi(WaitForLpFile(lp, "pid").value_or("0"));
            ASSERT_GT(lpProcess, 0);
            std::atomic<bool> done = false;
            std::string outcome;
            std::thread job([&] {
                try {
                    outcome = c.job(printer);
                } catch (const TerminationRequested& request) {
                    outcome = request.signal == signal ? "signal" : "another signal";
                }
                done = true;
            });
            ::kill(::getpid(), signal);
            for (int waited = 0; !done && waited < 2000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const bool answered = done;
            if (!answered) ::kill(lpProcess, SIGKILL);
            job.join();
            EXPECT_TRUE(answered) << "the job held the signal back";
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(::kill(lpProcess, 0) != 0, c.lpEndedByTheJob);
        }
    }
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
}  // namespace vellumark::testing
