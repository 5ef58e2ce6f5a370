// Reading a small collection with the vellumark program in a real terminal: the menu,
// the viewer and Find, keys pressed as a reader presses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string_view>
#include <utility>

#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

// ANSI colour numbers of the DOS colours the test collection uses.
constexpr int AnsiLightGrey = 7;
constexpr int AnsiLightRed = 9;

TEST(ReadingInATerminal, MenuMovesThenQuitLeavesTheExitScreen) {
    VELLUMARK_REQUIRE_TMUX();
    ReaderSession session(10);  // one column at 30, items on rows 8 to 17
    session.Start();
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(terminal.WaitForText("Item 10")) << terminal.Dump();
    EXPECT_EQ(session.RowOf(" Item 1 "), 8);
    EXPECT_TRUE(session.WaitForCell(29, 8, IsHighlightBar)) << terminal.Dump();

    terminal.SendKey("Down");
    terminal.SendKey("Down");
    EXPECT_TRUE(session.WaitForCell(29, 10, IsHighlightBar)) << terminal.Dump();
    EXPECT_FALSE(IsHighlightBar(terminal.Cells()[7][28]));
    terminal.SendKey("End");
    EXPECT_TRUE(session.WaitForCell(29, 17, IsHighlightBar)) << terminal.Dump();
    terminal.SendKey("Up");
    EXPECT_TRUE(session.WaitForCell(29, 16, IsHighlightBar)) << terminal.Dump();

    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("Are you sure you want to quit? Y/N")) << terminal.Dump();
    EXPECT_EQ(CellText(terminal.Cells()[23], 1, 26), "  Exit to DOS or continue ");
    terminal.SendKey("y");
    ASSERT_TRUE(terminal.WaitForText("[exit 0]")) << terminal.Dump();
    EXPECT_EQ(terminal.Format("#{alternate_on}"), "0");
    // The exit screen stays where it was drawn, with the shell's prompt below it.
    EXPECT_EQ(session.RowOf("Vellumark"), 21) << terminal.Dump();
    EXPECT_EQ(session.RowOf("Press <F10> on opening screen for information"), 23);
    EXPECT_EQ(session.RowOf("[exit 0]"), 25);
}

TEST(ReadingInATerminal, ViewerPagesBySectionAndReturnsToTheMenu) {
    VELLUMARK_REQUIRE_TMUX();
    ReaderSession session(3);
    // Six pages in three sections of two pages.
    std::vector<DocumentLine> lines;
    for (int page = 1; page <= 6; ++page) {
        lines.push_back({"Heading of page " + std::to_string(page), 0});
        lines.push_back(
            {"Body of page " + std::to_string(page), std::int16_t(page % 2 == 0 ? 50 : 40)});
    }
    WriteDocument(session.directory(), 1, "Sectioned", lines, 1);
    session.Start();
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(terminal.WaitForText("Item 3")) << terminal.Dump();

    terminal.SendKey("Enter");
    ASSERT_TRUE(terminal.WaitForText("Page 1 of 6")) << terminal.Dump();
    EXPECT_EQ(session.RowOf("Sectioned"), 1);
    EXPECT_EQ(CellText(terminal.Cells()[3], 3, 17), "Heading of page 1");
    terminal.SendKey("NPage");
    ASSERT_TRUE(terminal.WaitForText("Page 2 of 6")) << terminal.Dump();
    EXPECT_EQ(CellText(terminal.Cells()[4], 3, 14), "Body of page 2");
    terminal.SendKey("End");
    ASSERT_TRUE(terminal.WaitForText("Page 6 of 6")) << terminal.Dump();
    terminal.SendKey("-");  // inside the last section: its first page
    ASSERT_TRUE(terminal.WaitForText("Page 5 of 6")) << terminal.Dump();
    terminal.SendKey("-");  // on the first page of a section: the section before
    ASSERT_TRUE(terminal.WaitForText("Page 3 of 6")) << terminal.Dump();
    EXPECT_EQ(CellText(terminal.Cells()[3], 3, 17), "Heading of page 3");

    terminal.SendKey("Escape");
    ASSERT_TRUE(terminal.WaitForText("<Esc>   Find   Information   Distribution"))
        << terminal.Dump();
    EXPECT_TRUE(session.WaitForCell(29, 12, IsHighlightBar)) << terminal.Dump();
}

TEST(ReadingInATerminal, FindShowsTheWordBlinkingInItsColours) {
    VELLUMARK_REQUIRE_TMUX();
    ReaderSession session(3);
    WriteDocument(session.directory(), 1, "First", {{"Nothing to see here", 40}});
    WriteDocument(session.directory(), 2, "Second",
                  {{"An ordinary line", 20}, {"   The Needle lies here", 40}});
    WriteDocument(session.directory(), 3, "Third", {{"A needle again", 40}});
    session.Start();
    TmuxTerminal& terminal = session.terminal();
    ASSERT_TRUE(terminal.WaitForText("Item 3")) << terminal.Dump();

    terminal.SendKey("f");
    ASSERT_TRUE(terminal.WaitForText("Text to find")) << terminal.Dump();
    terminal.SendText("needle");
    terminal.SendKey("Enter");
    ASSERT_TRUE(terminal.WaitForText("Page 1 of 1")) << terminal.Dump();
    EXPECT_EQ(session.RowOf("Second"), 1);
    // "Needle" stands at text positions 8 to 13 of row 5: columns 10 to 15.
    const ScreenRowCells row = terminal.Cells()[4];
    EXPECT_EQ(CellText(row, 10, 6), "Needle");
    for (int column = 10; column <= 15; ++column) {
        EXPECT_TRUE(row[column - 1].blink) << column;
        EXPECT_EQ(row[column - 1].foreground, AnsiLightRed) << column;
        EXPECT_EQ(row[column - 1].background, AnsiLightGrey) << column;
    }
    EXPECT_FALSE(row[8].blink);   // the blank before it
    EXPECT_FALSE(row[15].blink);  // the blank after it

    terminal.SendKey("c");  // Continue: the needle of item 3
    ASSERT_TRUE(terminal.WaitForText("Third")) << terminal.Dump();
    terminal.SendKey("r");  // Return: back to the menu where the Find began
    ASSERT_TRUE(terminal.WaitForText("<Esc>   Find   Information   Distribution"))
        << terminal.Dump();
}

// The cursor is an underline while a field shows it, sent in order with the rest of
// the output; when the program ends, by a quit or by a signal, the terminal's own
// cursor is back after the full screen has ended.
TEST(ReadingInATerminal, TheCursorIsAnUnderlineInAFieldAndTheTerminalsOwnAtTheEnd) {
    VELLUMARK_REQUIRE_TMUX();
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "ended by SIGTERM" : "quit");
        ReaderSession session(3);
        TmuxTerminal& terminal = session.terminal();
        const std::filesystem::path output = session.directory() / "output";
        terminal.RecordOutput(output);
        session.Start();
        ASSERT_TRUE(terminal.WaitForText("Item 3")) << terminal.Dump();
        terminal.SendKey("f");
        ASSERT_TRUE(terminal.WaitForText("Text to find")) << terminal.Dump();
        EXPECT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
            return LastCursorShape(ReadWhole(output)).first == UnderlineCursor;
        })) << "no underline while the field shows the cursor";
        EXPECT_EQ(terminal.Format("#{cursor_flag}"), "1");

        if (bySignal) {
            ASSERT_EQ(::kill(session.ReaderPid(), SIGTERM), 0);
        } else {
            terminal.SendKey("Escape");
            terminal.SendKey("Escape");
            ASSERT_TRUE(terminal.WaitForText("Are you sure you want to quit? Y/N"))
                << terminal.Dump();
            terminal.SendKey("y");
        }
        ASSERT_TRUE(terminal.WaitForText("[exit ")) << terminal.Dump();
        ASSERT_TRUE(terminal.WaitFor([&](const std::vector<std::string>&) {
            return ReadWhole(output).find("[exit ") != std::string::npos;
        }));
        const std::string sent = ReadWhole(output);
        const auto [shape, at] = LastCursorShape(sent);
        EXPECT_EQ(shape, OwnCursor);
        EXPECT_LT(sent.rfind(FullScreenEnd), at);
    }
}

}  // namespace
}  // namespace vellumark::testing
