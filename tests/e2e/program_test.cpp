// The vellumark program as a shell user meets it: its command line, its exit statuses
// and messages, job control and NO_COLOR.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace fs = std::filesystem;

namespace {

const std::string Program = ShellQuote(VELLUMARK_BINARY);

// An interactive bash with job control in the terminal; commands are typed at its
// prompt, as a user types them.
class ShellSession {
  public:
    ShellSession() : terminal_("PS1='$ ' exec bash --norc --noprofile -i") {
        EXPECT_TRUE(terminal_.WaitForText("$")) << terminal_.Dump();
    }
    TmuxTerminal& terminal() { return terminal_; }
    const fs::path& directory() const { return terminal_.Directory(); }

    void Type(const std::string& commandLine) {
        terminal_.SendText(commandLine);
        terminal_.SendKey("Enter");
    }
    // Types `commandLine` followed by a report of its exit status and waits for it.
    int Run(const std::string& commandLine) {
        const std::string marker = "[status " + std::to_string(++runs_) + " ";
        Type(commandLine + "; echo \"" + marker + "$?]\"");
        std::string status;
        terminal_.WaitFor([&](const std::vector<std::string>& lines) {
            for (const auto& line : lines) {
                if (line.starts_with(marker)) status = line.substr(marker.size());
            }
            return !status.empty();
        });
        return status.empty() ? -1 : std::stoi(status);
    }
    // The terminal's modes as `stty -g` gives them, saved in `file`.
    std::string TerminalModes(const std::string& file) {
        Run("stty -g > " + file);
        return ReadWhole(directory() / file);
    }

    // The reader: the process of the shell's foreground job.
    pid_t ReaderProcess() {
        const std::string shell = terminal_.Format("#{pane_pid}");
        std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
        pid_t child = 0;
        children >> child;
        return child;
    }

  private:
    TmuxTerminal terminal_;
    int runs_ = 0;
};

// A small collection in `directory`: two items, one document with a title.
void WriteCollection(const fs::path& directory) {
    fs::create_directories(directory);
    WriteMenuDat(directory, MenuDatLines(2));
    WriteDocument(directory, 1, "First document", {{"Hello from the first document"}});
}

TEST(ProgramCommandLine, AnswersAndFailsWithOneLineWithoutTouchingTheTerminal) {
    VELLUMARK_REQUIRE_TMUX();
    ShellSession shell;
    std::ofstream(shell.directory() / "afile") << "x";
    const std::string before = shell.TerminalModes("modes-before");
    const struct {
        std::string arguments;
        int status;
        std::string out;  // the start of standard output
        std::string err;
    } cases[] = {
        {"--help", 0, "Usage: vellumark [OPTION]... [DIRECTORY]\n", ""},
        {"-h", 0, "Usage: vellumark [OPTION]... [DIRECTORY]\n", ""},
        {"--version", 0, "vellumark 1.0\n", ""},
        {"-V", 0, "vellumark 1.0\n", ""},
        {"--colour", 2, "", "vellumark: unknown option '--colour'\nTry 'vellumark --help'.\n"},
        {"one two", 2, "",
         "vellumark: only one DIRECTORY, not also 'two'\nTry 'vellumark --help'.\n"},
        {"nowhere", 1, "", "vellumark: cannot open nowhere: No such file or directory\n"},
        {"afile", 1, "", "vellumark: afile is not a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const int status = shell.Run(Program + " " + c.arguments + " > out 2> err");
        EXPECT_EQ(status, c.status) << shell.terminal().Dump();
        const std::string out = ReadWhole(shell.directory() / "out");
        EXPECT_TRUE(out.starts_with(c.out)) << out;
        if (c.out.empty()) {
            EXPECT_EQ(out, "");
        }
        EXPECT_EQ(ReadWhole(shell.directory() / "err"), c.err);
        EXPECT_EQ(shell.terminal().Format("#{alternate_on}"), "0");
    }
    EXPECT_EQ(shell.TerminalModes("modes-after"), before);
}

TEST(ProgramCommandLine, OpensTheCollectionInTheDirectoryGivenAndSavesThere) {
    VELLUMARK_REQUIRE_TMUX();
    ShellSession shell;
    WriteCollection(shell.directory() / "books");
    shell.Type(Program + " books; echo \"[exit $?]\"");
    TmuxTerminal& terminal = shell.terminal();
    ASSERT_TRUE(terminal.WaitForText("Item 2")) << terminal.Dump();
    terminal.SendKey("Enter");
    ASSERT_TRUE(terminal.WaitForText("Hello from the first document")) << terminal.Dump();
    terminal.SendKey("s");  // one section: the whole document is saved at once
    ASSERT_TRUE(terminal.WaitForText("Saved as \"SAVE.TXT\".")) << terminal.Dump();
    terminal.SendKey("Space");
    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("Item 2")) << terminal.Dump();
    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("Are you sure you want to quit?")) << terminal.Dump();
    terminal.SendKey("y");
    ASSERT_TRUE(terminal.WaitForText("[exit 0]")) << terminal.Dump();
    EXPECT_NE(ReadWhole(shell.directory() / "books" / "SAVE.TXT").find("Hello from the first"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(shell.directory() / "SAVE.TXT"));
}

TEST(ProgramCommandLine, AStartUpStopNamesTheFileAndTheDirectoryAndFails) {
    VELLUMARK_REQUIRE_TMUX();
    ShellSession shell;
    fs::create_directory(shell.directory() / "empty");
    auto lines = MenuDatLines(2);
    lines[11] = "12x";
    fs::create_directory(shell.directory() / "broken");
    WriteMenuDat(shell.directory() / "broken", lines);
    const std::string root = fs::canonical(shell.directory()).string();
    const struct {
        std::string directory;
        std::string box;
        std::string err;
    } cases[] = {
        {"empty", " MENU.DAT data file not found! ",
         "vellumark: no MENU.DAT in " + root + "/empty\n"},
        {"broken", " MENU.DAT line 12 is not a number ",
         "vellumark: MENU.DAT line 12 in " + root + "/broken is not a number\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        shell.Run("clear");
        EXPECT_EQ(shell.Run(Program + " " + c.directory + " 2> err"), 1);
        EXPECT_EQ(ReadWhole(shell.directory() / "err"), c.err);
        EXPECT_TRUE(shell.terminal().WaitForText(c.box)) << shell.terminal().Dump();
    }
}

// The screen as tmux holds it, attributes and all, once it stops changing.
std::string SettledScreen(TmuxTerminal& terminal) {
    std::string last = terminal.CaptureWithCodes();
    terminal.WaitFor([&](const std::vector<std::string>&) {
        const std::string now = terminal.CaptureWithCodes();
        const bool same = now == last;
        last = now;
        return same;
    });
    return last;
}

// Where the cursor stands when it is shown, or "hidden".
std::string CursorPlace(TmuxTerminal& terminal) {
    if (terminal.Format("#{cursor_flag}") != "1") return "hidden";
    return terminal.Format("#{cursor_x},#{cursor_y}");
}

// Suspends the reader (typed Ctrl+Z, or a SIGTSTP from outside), checks that the
// terminal is the shell's again, and brings it back with fg: the screen must come back
// cell for cell, with the cursor where it was. The terminal's `output` says that the
// shell had its own cursor shape while the reader was stopped, and that a cursor shown
// again is an underline again.
void SuspendAndResume(ShellSession& shell, const std::string& shellModes, bool typed,
                      const fs::path& output) {
    TmuxTerminal& terminal = shell.terminal();
    const std::string screen = SettledScreen(terminal);
    const std::string cursor = CursorPlace(terminal);
    if (typed) {
        terminal.SendKey("C-z");
    } else {
        ASSERT_EQ(kill(shell.ReaderProcess(), SIGTSTP), 0);
    }
    ASSERT_TRUE(terminal.WaitForText("Stopped")) << terminal.Dump();
    EXPECT_EQ(terminal.Format("#{alternate_on},#{cursor_flag},#{keypad_cursor_flag}"), "0,1,0");
    std::string sent;
    EXPECT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
        sent = ReadWhole(output);
        const std::size_t end = sent.rfind(FullScreenEnd);
        return end != std::string::npos && sent.find("Stopped", end) != std::string::npos;
    }));
    const auto [shape, at] = LastCursorShape(sent);
    if (!shape.empty()) {  // once an underline was sent, the shell has its own cursor back
        EXPECT_EQ(shape, OwnCursor);
        EXPECT_LT(sent.rfind(FullScreenEnd), at);
    }
    EXPECT_EQ(terminal.Format("#{mouse_any_flag},#{mouse_sgr_flag}"), "0,0");
    EXPECT_EQ(shell.TerminalModes("modes-stopped"), shellModes);
    shell.Run("clear");
    shell.Type("fg");
    ASSERT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
        return terminal.CaptureWithCodes() == screen;
    })) << terminal.Dump();
    EXPECT_EQ(CursorPlace(terminal), cursor);
    EXPECT_EQ(terminal.Format("#{alternate_on},#{keypad_cursor_flag}"), "1,1");
    if (cursor != "hidden") {
        EXPECT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
            return LastCursorShape(ReadWhole(output)).first == UnderlineCursor;
        })) << "no underline after fg";
    }
    EXPECT_EQ(terminal.Format("#{mouse_any_flag},#{mouse_sgr_flag}"), "1,1");
}

TEST(ProgramJobControl, SuspendGivesTheTerminalBackAndFgRestoresTheExactScreen) {
    VELLUMARK_REQUIRE_TMUX();
    ShellSession shell;
    WriteCollection(shell.directory());
    const std::string shellModes = shell.TerminalModes("modes-before");
    TmuxTerminal& terminal = shell.terminal();
    const fs::path output = shell.directory() / "output";
    terminal.RecordOutput(output);
    shell.Type(Program);
    ASSERT_TRUE(terminal.WaitForText("Item 2")) << terminal.Dump();

    terminal.SendKey("Down");
    SuspendAndResume(shell, shellModes, true, output);  // the menu, highlight on item 2
    terminal.SendKey("Up");                             // keys go on where they were
    terminal.SendKey("Enter");
    ASSERT_TRUE(terminal.WaitForText("Hello from the first document")) << terminal.Dump();
    SuspendAndResume(shell, shellModes, false, output);  // the viewer, by a signal from outside
    terminal.SendKey("f");
    ASSERT_TRUE(terminal.WaitForText("Text to find")) << terminal.Dump();
    terminal.SendText("fir");
    SuspendAndResume(shell, shellModes, true, output);  // a field with the cursor shown
    terminal.SendText("st");
    terminal.SendKey("Enter");
    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("Item 2")) << terminal.Dump();
    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("Are you sure you want to quit?")) << terminal.Dump();
    SuspendAndResume(shell, shellModes, true, output);  // a question
    terminal.SendKey("y");
    ASSERT_TRUE(terminal.WaitFor([](const std::vector<std::string>& lines) {
        return lines.size() >= 25 && lines[22].find("Press <F10>") != std::string::npos &&
               lines[24].starts_with("$");
    })) << terminal.Dump();
    EXPECT_EQ(shell.Run("(exit $?)"), 0);  // the status of the job fg continued
    EXPECT_EQ(shell.TerminalModes("modes-after"), shellModes);
}

TEST(ProgramJobControl, WithoutJobControlCtrlZIsAnOrdinaryKey) {
    VELLUMARK_REQUIRE_TMUX();
    ShellSession shell;
    WriteCollection(shell.directory());
    shell.Type("(trap '' TSTP; exec " + Program + "); echo \"[exit $?]\"");
    TmuxTerminal& terminal = shell.terminal();
    ASSERT_TRUE(terminal.WaitForText("Item 2")) << terminal.Dump();
    terminal.SendKey("f");
    ASSERT_TRUE(terminal.WaitForText("Text to find")) << terminal.Dump();
    terminal.SendText("a");
    terminal.SendKey("C-z");  // code 26, shown as its glyph in the field
    terminal.SendText("b");
    ASSERT_TRUE(terminal.WaitForText("a→b")) << terminal.Dump();
    EXPECT_EQ(terminal.Format("#{alternate_on}"), "1");
}

TEST(ProgramColours, NoColorSetAndNotEmptyShowsTheMonochromeLook) {
    VELLUMARK_REQUIRE_TMUX();
    const struct {
        std::string setting;
        bool colours;
    } cases[] = {{"NO_COLOR=1", false}, {"NO_COLOR=", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        TmuxTerminal terminal("until [ -e ready ]; do sleep 0.05; done; " + c.setting + " " +
                              Program + "; exec sleep 600");
        WriteCollection(terminal.Directory());
        WriteMenuDat(terminal.Directory(), {}, true, "ready");
        ASSERT_TRUE(terminal.WaitForText("Item 2")) << terminal.Dump();
        // The highlight bar on item 1: blue on light grey, or reverse video without colour.
        ASSERT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
            for (const ScreenRowCells& row : terminal.Cells()) {
                for (int column = 1; column + 6 <= static_cast<int>(row.size()); ++column) {
                    if (CellText(row, column, 6) != "Item 1") continue;
                    const ScreenCell& cell = row[column - 1];
                    return c.colours
                               ? cell.background == 7 && !cell.reverse
                               : cell.background == -1 && cell.foreground == -1 && cell.reverse;
                }
            }
            return false;
        })) << terminal.Dump();
    }
}

}  // namespace
}  // namespace vellumark::testing
