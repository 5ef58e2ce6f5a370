// The vellumark program itself in a real terminal.
#include <gtest/gtest.h>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

// The three checks together mean exactly one whole line: the prefix rules out an empty text, the
// count a second message, and the ending a line without its newline or with more text after it.
void ExpectOneErrorLine(const std::string& err) {
    EXPECT_TRUE(err.starts_with("vellumark: ")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(err.ends_with("\n")) << err;
}

TEST(ReaderProgram, WithoutATerminalItSaysSoAndEndsWithStatusOne) {
    TempDirectory folder;
    const CommandResult result = RunCommand({VELLUMARK_BINARY}, folder.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    ExpectOneErrorLine(result.err);
}

TEST(ReaderProgram, TerminalThatCannotBeUsedIsLeftAlone) {
    VELLUMARK_REQUIRE_TMUX();
    const std::string program = ShellQuote(VELLUMARK_BINARY);
    // Each command sends both streams to files, so the pane should show just the shell's own echo,
    // and the files can be checked one by one.
    const struct {
        std::string name;
        std::string command;
    } cases[] = {
        {"output to a file", program + " > out.txt 2> err.txt"},
        {"unknown terminal type", "TERM=no-such-terminal " + program + " > out.txt 2> err.txt"},
        {"terminal without cursor addressing", "TERM=dumb " + program + " > out.txt 2> err.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The echo directly follows the program, so $? is the program's status; the sleep keeps
        // the pane alive while it is examined.
        TmuxTerminal terminal(c.command + "; echo \"[exit $?]\"; exec sleep 600");
        ASSERT_TRUE(terminal.WaitForText("[exit ")) << terminal.Dump();
        // The status line on the very first row proves two things at once: the program ended with
        // 1, and it drew nothing above.
        EXPECT_EQ(terminal.Lines().front(), "[exit 1]");
        EXPECT_EQ(terminal.Format("#{alternate_on}"), "0");
        EXPECT_EQ(ReadWhole(terminal.Directory() / "out.txt"), "");
        ExpectOneErrorLine(ReadWhole(terminal.Directory() / "err.txt"));
    }
}

TEST(ReaderProgram, MissingSettingsFileLeavesItsBoxAboveTheShell) {
    VELLUMARK_REQUIRE_TMUX();
    TmuxTerminal terminal(ShellQuote(VELLUMARK_BINARY) + "; echo \"[exit $?]\"; exec sleep 600");
    ASSERT_TRUE(terminal.WaitForText("[exit ")) << terminal.Dump();
    EXPECT_EQ(terminal.Format("#{alternate_on}"), "0");
    const std::vector<std::string> lines = terminal.Lines();
    const auto found = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("MENU.DAT data file not found!") != std::string::npos;
    });
    ASSERT_NE(found, lines.end()) << terminal.Dump();
    const auto row = static_cast<std::size_t>(found - lines.begin());
    EXPECT_EQ(row, 12u);  // still on screen row 13: nothing scrolled
    const auto cells = terminal.Cells();
    // The frame's corners stand in columns 19 and 60, so 40 cells lie inside; the 31 characters in
    // columns 24 to 54 leave 4 cells before them and 5 after.
    EXPECT_EQ(CellText(cells[row], 24, 31), " MENU.DAT data file not found! ");
    EXPECT_EQ(CellText(cells[row + 1], 20, 22), " Vellumark aborted... ");
    std::string top = "┌";
    for (int i = 0; i < 40; ++i) top += "─";
    top += "┐";
    EXPECT_EQ(lines[row - 1], std::string(18, ' ') + top);
    // The screen down to the box's last row came before the line that says why, and
    // the program failed.
    EXPECT_EQ(lines[row + 3], "vellumark: no MENU.DAT in " +
                                  std::filesystem::canonical(terminal.Directory()).string())
        << terminal.Dump();
    EXPECT_EQ(lines[row + 4], "[exit 1]") << terminal.Dump();

    // The index counts from 0 while CellText counts columns from 1: index 24 is column 25, just
    // after the blank that opens the message.
    const ScreenCell& text = cells[row][24];  // the M of MENU.DAT
    EXPECT_EQ(text.glyph, "M");
    EXPECT_EQ(text.foreground, 0);
    EXPECT_EQ(text.background, 7);
}

}  // namespace
}  // namespace vellumark::testing
