// The reader in a real terminal under conditions a reader does not choose: a printer
// that takes nothing, signals at awkward moments, a full disk.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

// A document of one page per 19 lines, long enough that its print job does not fit
// into a pipe.
void WriteLongDocument(const std::filesystem::path& directory, int n) {
    std::vector<DocumentLine> lines;
    for (int line = 1; line <= 2000; ++line) {
        lines.push_back({"Line " + std::to_string(line) + std::string(60, '.'),
                         std::int16_t(line % 19 == 0 || line == 2000 ? 40 : 20)});
    }
    WriteDocument(directory, n, "Long", lines);
}

// A fake lp first on PATH that notes its process id and then never reads (a busy
// spooler).
std::string StalledLpPath(const std::filesystem::path& directory) {
    const std::filesystem::path folder = directory / "bin";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "lp") << "#!/bin/sh\necho $$ > " << ShellQuote((directory / "lp.pid"))
                                 << "\nexec sleep 600\n";
    std::filesystem::permissions(folder / "lp", std::filesystem::perms::owner_all);
    return "PATH=" + ShellQuote(folder.string()) + ":\"$PATH\"";
}

bool ProcessRuns(int pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

TEST(HostileConditions, ASignalDuringAPrintThatLpDoesNotTakeEndsTheReader) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        TempDirectory lpFolder;
        ReaderSession session(3, StalledLpPath(lpFolder.path()));
        WriteLongDocument(session.directory(), 1);
        session.Start();
        TmuxTerminal& terminal = session.terminal();
        ASSERT_TRUE(terminal.WaitForText("Item 3")) << terminal.Dump();
        terminal.SendKey("Enter");
        ASSERT_TRUE(terminal.WaitForText("Page 1 of")) << terminal.Dump();
        terminal.SendKey("p");
        terminal.SendKey("End");  // fanfold paper: no pause between sheets
        terminal.SendKey("Enter");
        ASSERT_TRUE(terminal.WaitForText("Make sure your printer is ON-LINE")) << terminal.Dump();
        terminal.SendKey("Space");
        ASSERT_TRUE(terminal.WaitForText("Printing...")) << terminal.Dump();
        ASSERT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
            return ReadWhole(lpFolder.path() / "lp.pid").ends_with("\n");
        }));
        const int lp = std::stoi(ReadWhole(lpFolder.path() / "lp.pid"));

        ASSERT_EQ(::kill(session.ReaderPid(), signal), 0);
        ASSERT_TRUE(terminal.WaitForText("[exit " + std::to_string(128 + signal) + "]"))
            << terminal.Dump();
        EXPECT_EQ(terminal.Format("#{alternate_on} #{cursor_flag}"), "0 1");
        EXPECT_FALSE(ProcessRuns(lp));  // the job was given up
    }
}

}  // namespace
}  // namespace vellumark::testing
