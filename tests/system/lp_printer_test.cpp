#include "system/lp_printer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "system/atomic_file.h"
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

// No child of the test process is left unwaited for.
bool NoChildLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST(LpPrinter, SendsTheJobToLpWithoutArgumentsAndWithCrLf) {
    TempDirectory out;
    const std::string dir = out.path().string();
    FakeLp lp("echo \"$#\" > " + dir + "/arguments\n" +
              "echo $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2) > " + dir + "/messages\n" +
              "cat > " + dir + "/job");
    LpPrinter printer;
    ASSERT_TRUE(printer.Open());
    EXPECT_TRUE(printer.WriteLine("Title \xFE\xF9"));
    EXPECT_TRUE(printer.WriteLine(""));
    EXPECT_TRUE(printer.Close());
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(ReadRegularFile(out.path() / "job"), "Title \xFE\xF9\r\n\r\n");
    EXPECT_EQ(ReadRegularFile(out.path() / "arguments"), "0\n");
    // lp's own messages cannot reach the reader's screen.
    EXPECT_EQ(ReadRegularFile(out.path() / "messages"), "/dev/null /dev/null\n");
    EXPECT_FALSE(printer.WriteLine("after the close"));
}

TEST(LpPrinter, CloseFailsWhenLpExitsNonZeroOrIsKilled) {
    for (const std::string body : {"cat > /dev/null; exit 1", "kill -9 $$"}) {
        SCOPED_TRACE(body);
        FakeLp lp(body);
        LpPrinter printer;
        ASSERT_TRUE(printer.Open());
        printer.WriteLine("line");
        EXPECT_FALSE(printer.Close());
        EXPECT_TRUE(NoChildLeft());
    }
}

TEST(LpPrinter, AWriteFailsOnceLpStopsReading) {
    FakeLp lp("exit 0");
    LpPrinter printer;
    ASSERT_TRUE(printer.Open());
    // The pipe takes some lines before lp's end is seen; the test process must live
    // through the broken pipe.
    const std::string line(200, 'x');
    int written = 0;
    while (written < 100000 && printer.WriteLine(line)) ++written;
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
    EXPECT_FALSE(printer.Open());
    EXPECT_FALSE(printer.WriteLine("line"));
    EXPECT_FALSE(printer.Close());
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(NoChildLeft());
}

TEST(LpPrinter, AJobStillOpenIsEndedAndWaitedForWhenThePrinterGoes) {
    TempDirectory out;
    FakeLp lp("cat > " + out.path().string() + "/job");
    {
        LpPrinter printer;
        ASSERT_TRUE(printer.Open());
        EXPECT_TRUE(printer.WriteLine("half a job"));
    }
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(ReadRegularFile(out.path() / "job"), "half a job\r\n");
}

}  // namespace
}  // namespace vellumark::testing
