// The mouse in a real terminal: tmux is sent the SGR reports a terminal sends for
// clicks and wheel steps, and the screens show that each acts as its key.
#include <gtest/gtest.h>

#include <csignal>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

// One SGR report: CSI < button ; column ; row, then M (press) or m (release).
std::string SgrReport(int button, int column, int row, char final) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
           std::to_string(row) + final;
}

std::string Click(int column, int row) {
    return SgrReport(0, column, row, 'M') + SgrReport(0, column, row, 'm');
}

const std::string WheelUp = SgrReport(64, 40, 12, 'M');
const std::string WheelDown = SgrReport(65, 40, 12, 'M');

// The reader in tmux over ten items (one column at 30, on rows 8 to 17): item 1 a
// document of three pages in two sections, so that Save asks what to save, item 3 one
// page.
class MouseSession : public ReaderSession {
  public:
    explicit MouseSession(const std::string& launch = "", const std::string& arguments = "")
        : ReaderSession(10, launch, arguments) {
        std::vector<DocumentLine> lines;
        for (int page = 1; page <= 3; ++page) {
            lines.push_back(
                {"Text of page " + std::to_string(page), std::int16_t(page == 1 ? 40 : 50)});
        }
        WriteDocument(directory(), 1, "Three pages", lines, 1);
        WriteDocument(directory(), 3, "Third item", {{"Only page", 40}});
        Start();
    }

    bool ShowsTheMenu() { return terminal().WaitForText("Item 10"); }
    bool OpensItemOne() {
        terminal().SendKey("Enter");
        return terminal().WaitForText("Page 1 of 3");
    }
};

std::string MouseFlags(TmuxTerminal& terminal) {
    return terminal.Format("#{mouse_any_flag} #{mouse_sgr_flag}");
}

TEST(MouseInATerminal, ClicksHighlightAndOpenItemsAndCommandWordsAreTheirKeys) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    MouseSession session;
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(session.ShowsTheMenu()) << terminal.Dump();
    EXPECT_EQ(MouseFlags(terminal), "1 1");  // reporting on, in the SGR form

    terminal.SendBytes(Click(32, 10));  // on "Item 3"
    EXPECT_TRUE(session.WaitForCell(29, 10, IsHighlightBar)) << terminal.Dump();
    EXPECT_FALSE(IsHighlightBar(terminal.Cells()[7][28]));
    terminal.SendBytes(Click(32, 10));
    ASSERT_TRUE(terminal.WaitForText("Third item")) << terminal.Dump();

    terminal.SendBytes(Click(5, 2));  // <Esc> in the viewer's command bar
    ASSERT_TRUE(terminal.WaitForText("Information   Distribution")) << terminal.Dump();
    terminal.SendBytes(Click(12, 2));  // Find
    ASSERT_TRUE(terminal.WaitForText("Text to find")) << terminal.Dump();
    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitFor([](const std::vector<std::string>& lines) {
        return std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Text to find") != std::string::npos;
        });
    })) << terminal.Dump();

    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("Are you sure you want to quit? Y/N")) << terminal.Dump();
    terminal.SendKey("y");
    ASSERT_TRUE(terminal.WaitForText("[exit 0]")) << terminal.Dump();
    EXPECT_EQ(MouseFlags(terminal), "0 0");  // given back as it was
}

TEST(MouseInATerminal, TheWheelPagesButNeverLeavesTheDocument) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    MouseSession session;
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(session.ShowsTheMenu()) << terminal.Dump();
    ASSERT_TRUE(session.OpensItemOne()) << terminal.Dump();

    // On the first page a step up does nothing, where PgUp would leave: the step down
    // after it still pages in the document.
    terminal.SendBytes(WheelUp + WheelDown);
    ASSERT_TRUE(terminal.WaitForText("Page 2 of 3")) << terminal.Dump();
    EXPECT_EQ(CellText(terminal.Cells()[3], 3, 14), "Text of page 2");
    // On the last page further steps down do nothing: Up still pages back.
    terminal.SendBytes(WheelDown + WheelDown + WheelDown);
    ASSERT_TRUE(terminal.WaitForText("Page 3 of 3")) << terminal.Dump();
    terminal.SendKey("Up");
    ASSERT_TRUE(terminal.WaitForText("Page 2 of 3")) << terminal.Dump();
    terminal.SendBytes(WheelUp);
    ASSERT_TRUE(terminal.WaitForText("Page 1 of 3")) << terminal.Dump();
}

TEST(MouseInATerminal, AClickOnADropDownEntryChoosesIt) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    MouseSession session;
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(session.ShowsTheMenu()) << terminal.Dump();
    ASSERT_TRUE(session.OpensItemOne()) << terminal.Dump();

    terminal.SendBytes(Click(47, 2));  // Save
    ASSERT_TRUE(terminal.WaitForText("Save all pages")) << terminal.Dump();
    terminal.SendBytes(Click(50, 5));  // the second entry
    ASSERT_TRUE(terminal.WaitForText("Saved as \"SAVE.TXT\"")) << terminal.Dump();
    const std::string saved = ReadWhole(session.directory() / "SAVE.TXT");
    EXPECT_NE(saved.find("Text of page 3"), std::string::npos) << saved;
}

// Reporting stays off when asked, so that the terminal's own selection works.
TEST(MouseInATerminal, OffWhenAsked) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    for (const auto& [launch, arguments] :
         {std::pair<std::string, std::string>{"VELLUMARK_MOUSE=0 ", ""}, {"", " --no-mouse"}}) {
        SCOPED_TRACE(launch + arguments);
        MouseSession session(launch, arguments);
        ASSERT_TRUE(session.ShowsTheMenu()) << session.terminal().Dump();
        EXPECT_EQ(MouseFlags(session.terminal()), "0 0");
    }
}

TEST(MouseInATerminal, OffAgainWhenTheProgramIsToldToEnd) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    MouseSession session;
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(session.ShowsTheMenu()) << terminal.Dump();
    ASSERT_EQ(MouseFlags(terminal), "1 1");
    const int program = session.ReaderPid();
    ASSERT_NE(program, 0);
    ASSERT_EQ(::kill(program, SIGTERM), 0);
    ASSERT_TRUE(terminal.WaitForText("[exit 143]")) << terminal.Dump();
    EXPECT_EQ(MouseFlags(terminal), "0 0");
}

}  // namespace
}  // namespace vellumark::testing
