// The terminal back end in a real terminal, through the probe program: glyphs,
// colours, blink, the cursor, key decoding, resizing and the terminal restored on
// every way out.
#include <gtest/gtest.h>

#include <csignal>

#include "probe_screen.h"
#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

// Runs the probe in a new terminal for each test. SetUp returns only once the probe has drawn its
// screen, so a test can look at cells or send keys straight away.
class ProbeTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        VELLUMARK_REQUIRE_TMUX();
        // The order matters: the modes are saved before the probe changes them and again after it
        // has ended, for comparison. The core limit of 0 keeps the crash signals from leaving core
        // files, and the sleep keeps the pane readable after the probe is gone.
        terminal_.emplace("ulimit -c 0; stty -g > before.txt; " +
                          ShellQuote(VELLUMARK_TERMINAL_PROBE) +
                          " pid.txt; echo \"[exit $?]\"; stty -g > after.txt; exec sleep 600");
        ASSERT_TRUE(terminal().WaitForText("Keys:")) << terminal().Dump();
    }

    TmuxTerminal& terminal() { return *terminal_; }

    // The key bytes the probe shows, as "0 68 27 ...".
    std::string KeyBytes() {
        const std::vector<std::string> lines = terminal().Lines();
        std::string text;
        // Row 25 is left out because it holds "probe" and the full block, not keys. The second
        // bound covers a terminal with fewer rows than the probe's screen.
        for (int row = probe::FirstKeyRow;
             row < ScreenRows && row <= static_cast<int>(lines.size()); ++row) {
            std::string line = lines[static_cast<std::size_t>(row - 1)];
            // The probe cuts its key text every 80 characters, wherever that falls, and captured
            // lines lack their trailing blanks. Without the padding, a separator in column 80
            // would be lost: "27" ending in column 79 and "130" on the next row would read as
            // "27130".
            line.resize(ScreenColumns, ' ');
            text += line;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // The whole text must match, so a surplus byte fails as surely as a missing one. KeyBytes
    // captures the lines anew at each attempt, which is why the ones passed in are ignored.
    bool WaitForKeyBytes(const std::string& expected) {
        return terminal().WaitFor(
            [&](const std::vector<std::string>&) { return KeyBytes() == expected; });
    }

    // The probe writes its pid before it opens the terminal, so the file is complete once SetUp
    // has seen "Keys:".
    pid_t ProbePid() { return std::stoi(ReadWhole(terminal().Directory() / "pid.txt")); }

    // Optional because the terminal must not be started before SetUp has checked for tmux.
    std::optional<TmuxTerminal> terminal_;
};

TEST_F(ProbeTerminal, EveryByteShowsItsCodePage437Glyph) {
    const std::vector<std::string> lines = terminal().Lines();
    ASSERT_GE(lines.size(), 25u);
    // 1 to 31, then 127; byte 0 after them shows as a blank.
    EXPECT_EQ(lines[0], "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
    EXPECT_EQ(lines[1], "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»");
    EXPECT_EQ(lines[2], "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀");
    // The last glyph is byte 255, a no-break space; unlike ordinary blanks it is kept at the end
    // of a captured line.
    EXPECT_EQ(lines[3], "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
    const auto cells = terminal().Cells();
    // Byte 0 stands in column 33 as a trailing blank, which the captured line drops, so the cell
    // itself is checked.
    EXPECT_EQ(cells[0][32].glyph, " ");
    // The last cell of the screen is drawn too.
    EXPECT_EQ(cells[24][79].glyph, "█");
    EXPECT_EQ(cells[24][79].foreground, 15);
}

TEST_F(ProbeTerminal, AttributesShowAsAnsiColoursAndBlink) {
    // An attribute holds the foreground in its low four bits, the background in the next three and
    // blink in the top one. Swapping the blue and red bits gives the ANSI number: 1E has
    // foreground 14 = 8 + 6, which becomes 8 + 3 = 11, and background 1, which becomes 4. In 8C
    // the top bit means blink, and 12 becomes 9.
    struct Expected {
        int foreground;
        int background;
        bool blink;
    };
    // Attributes 1E 4F 70 8C 25 63 F9 07: DOS blue and red trade places in ANSI.
    const Expected expected[] = {{11, 4, false}, {15, 1, false}, {0, 7, false}, {9, 0, true},
                                 {5, 2, false},  {6, 3, false},  {12, 7, true}, {7, 0, false}};
    const auto cells = terminal().Cells();
    const auto& row = cells[probe::ColourRow - 1];
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i + 1));
        EXPECT_EQ(row[i].glyph, "X");
        EXPECT_EQ(row[i].foreground, expected[i].foreground);
        EXPECT_EQ(row[i].background, expected[i].background);
        EXPECT_EQ(row[i].blink, expected[i].blink);
        EXPECT_FALSE(row[i].reverse);
    }
}

TEST_F(ProbeTerminal, CursorStandsOnTheConsoleCursorCell) {
    // tmux counts cursor positions from 0 and the probe from 1, so column 7 on row 8 is expected
    // as "1 6 7", the first 1 meaning that the cursor is shown.
    EXPECT_EQ(terminal().Format("#{cursor_flag} #{cursor_x} #{cursor_y}"),
              "1 " + std::to_string(probe::CursorColumn - 1) + " " +
                  std::to_string(probe::KeyLabelRow - 1));
}

TEST_F(ProbeTerminal, KeysArriveAsTheReadersKeyCodes) {
    enum class Send { Key, Text, Bytes };
    struct Case {
        Send how;
        std::string what;
        // Keys without a character give two bytes, a 0 and then a code. Characters give their code
        // page 437 byte, as é gives 130; € is not in that page and gives "0 0".
        std::string bytes;  // what the reader reads
    };
    const Case cases[] = {
        {Send::Key, "F10", "0 68"},
        {Send::Key, "NPage", "0 81"},
        {Send::Key, "PPage", "0 73"},
        {Send::Key, "M-f", "0 33"},
        {Send::Key, "M-F", "0 33"},
        {Send::Key, "M-a", "0 30"},
        {Send::Key, "Escape", "27"},
        {Send::Text, "é", "130"},
        {Send::Text, "£", "156"},
        {Send::Text, "€", "0 0"},
        {Send::Key, "M-1", "0 120"},
        {Send::Key, "M-0", "0 129"},
        {Send::Key, "Up", "0 72"},
        {Send::Key, "Down", "0 80"},
        {Send::Key, "Left", "0 75"},
        {Send::Key, "Right", "0 77"},
        {Send::Key, "Home", "0 71"},
        {Send::Key, "End", "0 79"},
        {Send::Key, "IC", "0 82"},
        {Send::Key, "DC", "0 83"},
        {Send::Key, "F1", "0 59"},
        {Send::Key, "F11", "0 133"},
        {Send::Key, "F12", "0 134"},
        {Send::Key, "S-F1", "0 84"},
        {Send::Key, "S-F10", "0 93"},
        {Send::Key, "C-F1", "0 94"},
        {Send::Key, "M-F1", "0 104"},
        {Send::Key, "BTab", "0 15"},
        {Send::Key, "Tab", "9"},
        {Send::Key, "Enter", "13"},
        {Send::Key, "BSpace", "8"},
        {Send::Key, "C-a", "1"},
        {Send::Key, "C-c", "3"},
        {Send::Key, "KP+", "43"},
        {Send::Key, "KP-", "45"},
        {Send::Key, "KPEnter", "13"},
        {Send::Key, "Space", "32"},
        {Send::Key, "a", "97"},
        // A focus report and a mouse report are no keys: only the letter after each is.
        {Send::Bytes, "\x1b[Ix", "120"},
        {Send::Bytes, "\x1b[<0;10;5My", "121"},
    };
    std::string expected;
    for (const Case& key : cases) {
        SCOPED_TRACE(key.what);
        if (key.how == Send::Key) terminal().SendKey(key.what);
        if (key.how == Send::Text) terminal().SendText(key.what);
        if (key.how == Send::Bytes) terminal().SendBytes(key.what);
        // The probe never clears its list, so the expected text grows with each key. Waiting
        // before the next key also keeps Escape apart from what follows; sent together, the two
        // could be read as one Alt combination.
        expected += (expected.empty() ? "" : " ") + key.bytes;
        ASSERT_TRUE(WaitForKeyBytes(expected)) << "shown: " << KeyBytes();
    }
}

TEST_F(ProbeTerminal, SmallTerminalAsksToBeEnlargedAndKeysGoOn) {
    terminal().Resize(60, 20);
    ASSERT_TRUE(terminal().WaitFor([](const std::vector<std::string>& lines) {
        if (lines.empty() || lines[0] != "Please enlarge the terminal to 80 x 25") return false;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!lines[i].empty()) return false;
        }
        return true;
    })) << terminal().Dump();
    // This key is pressed while only the request to enlarge is on the screen; its 97 must show up
    // once the size is back.
    terminal().SendKey("a");
    terminal().Resize(80, 25);
    ASSERT_TRUE(WaitForKeyBytes("97")) << terminal().Dump();
    const std::vector<std::string> lines = terminal().Lines();
    EXPECT_EQ(lines[0], "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
    EXPECT_EQ(lines[probe::KeyLabelRow - 1], "Keys:");
    EXPECT_EQ(lines[24], "probe" + std::string(74, ' ') + "█");
}

TEST_F(ProbeTerminal, LargerTerminalShowsTheScreenAtItsTopLeft) {
    terminal().Resize(100, 30);
    ASSERT_TRUE(terminal().WaitFor([](const std::vector<std::string>& lines) {
        // The row count makes sure that the resize has happened, since row 25 looks the same
        // before it.
        return lines.size() == 30 && lines[24] == "probe" + std::string(74, ' ') + "█";
    })) << terminal().Dump();
    const std::vector<std::string> lines = terminal().Lines();
    EXPECT_EQ(lines[0], "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
    for (int row = 25; row < 30; ++row) EXPECT_EQ(lines[static_cast<std::size_t>(row)], "");
}

TEST_F(ProbeTerminal, FinishLeavesTheLastScreenOnTheNormalScreen) {
    // A key first, so that the screen left behind can be told from the one drawn at the start.
    terminal().SendKey("M-f");
    ASSERT_TRUE(WaitForKeyBytes("0 33"));
    terminal().SendKey("C-q");
    ASSERT_TRUE(terminal().WaitForText("[exit 0]")) << terminal().Dump();
    EXPECT_EQ(terminal().Format("#{alternate_on}"), "0");
    const std::vector<std::string> lines = terminal().Lines();
    const auto keys = std::find(lines.begin(), lines.end(), "Keys:");
    ASSERT_NE(keys, lines.end()) << terminal().Dump();
    // The index at which the probe's row 1 would stand. If the shell's line has scrolled that row
    // away, "Keys:" is at index 6 and this wraps round to one below zero; the additions that
    // follow wrap back, so top + 24 is 23. Use it only with such an offset.
    const auto top = static_cast<std::size_t>(keys - lines.begin()) - (probe::KeyLabelRow - 1);
    EXPECT_EQ(lines[top + probe::FirstKeyRow - 1], "0 33");
    EXPECT_EQ(lines[top + 24], "probe" + std::string(74, ' ') + "█");
    EXPECT_EQ(lines[top + 25], "[exit 0]");  // the shell goes on below the screen
    const auto cells = terminal().Cells();
    const auto& colours = cells[top + probe::ColourRow - 1];
    EXPECT_EQ(colours[0].foreground, 11);
    EXPECT_EQ(colours[0].background, 4);
    EXPECT_TRUE(colours[3].blink);
    EXPECT_EQ(colours[3].foreground, 9);
}

TEST(ProbeOnSmallerTerminals, EightColoursUseBoldAndMonochromeOrNoColorUsesVideoAttributes) {
    VELLUMARK_REQUIRE_TMUX();
    // A colour of -1 is the terminal's default.
    struct Look {
        int foreground;
        int background;
        bool bold;
        bool underline;
        bool reverse;
        bool blink;
    };
    // No colours: grey background is reverse, blue underline, bright bold.
    const std::vector<Look> monochrome{
        {-1, -1, true, false, false, false},  {-1, -1, true, false, false, false},
        {-1, -1, false, false, true, false},  {-1, -1, true, false, false, true},
        {-1, -1, false, false, false, false}, {-1, -1, false, false, false, false},
        {-1, -1, true, true, true, true}};
    // In monochrome, F9 shows every rule at once: background 7 gives reverse, foreground 9 is
    // bright blue and gives bold and underline, and the top bit gives blink. With eight colours,
    // 1E keeps foreground 3 and turns bold instead of using colour 11.
    const struct {
        std::string environment;
        std::vector<Look> looks;  // of attributes 1E 4F 70 8C 25 63 F9
    } cases[] = {
        // Eight colours and no blink attribute: bright is bold, blink is reverse.
        {"TERM=xterm-color",
         {{3, 4, true, false, false, false},
          {7, 1, true, false, false, false},
          {0, 7, false, false, false, false},
          {1, 0, true, false, true, false},
          {5, 2, false, false, false, false},
          {6, 3, false, false, false, false},
          {4, 7, true, false, true, false}}},
        {"TERM=vt100", monochrome},
        // NO_COLOR on a terminal of 256 colours.
        {"NO_COLOR=1", monochrome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        TmuxTerminal terminal(c.environment + " " + ShellQuote(VELLUMARK_TERMINAL_PROBE) +
                              "; exec sleep 600");
        ASSERT_TRUE(terminal.WaitForText("Keys:")) << terminal.Dump();
        const auto cells = terminal.Cells();
        const auto& row = cells[probe::ColourRow - 1];
        // The looks cover seven attributes, so the probe's eighth cell, 07, is not compared.
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i + 1));
            const Look& look = c.looks[i];
            EXPECT_EQ(row[i].foreground, look.foreground);
            EXPECT_EQ(row[i].background, look.background);
            EXPECT_EQ(row[i].bold, look.bold);
            EXPECT_EQ(row[i].underline, look.underline);
            EXPECT_EQ(row[i].reverse, look.reverse);
            EXPECT_EQ(row[i].blink, look.blink);
        }
    }
}

TEST(ProbeWithoutUtf8, LinesUseTheAlternateCharacterSetAndTheRestAsciiStandIns) {
    VELLUMARK_REQUIRE_TMUX();
    TmuxTerminal terminal("LC_ALL=C " + ShellQuote(VELLUMARK_TERMINAL_PROBE) + "; exec sleep 600");
    ASSERT_TRUE(terminal.WaitForText("Keys:")) << terminal.Dump();
    const std::vector<std::string> lines = terminal.Lines();
    EXPECT_EQ(lines[0], "@@v`**~#o#mfdd*+,|!PS_|-.+,L--.^");
    EXPECT_EQ(lines[1], "CueaaaaceeeiiiAAEaAooouuyOUc}YPfaiounNao?--24!<>");  // } is the pound sign
    // Single and double frames share letters here: │ and ║ are both x, ─ and ═ both q.
    EXPECT_EQ(lines[2], "haaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl0####");
    // The frame letters are drawn in the alternate set (shifted out and back in).
    EXPECT_NE(terminal.CaptureWithCodes().find(
                  "\x0ehaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl0\x0f####"),
              std::string::npos);
}

// ProbeTerminal already derives from the test class, so only the parameter interface is added.
class ProbeEnding : public ProbeTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(ProbeEnding, SignalLeavesTheTerminalAsItWas) {
    const int signal = GetParam();
    ASSERT_EQ(kill(ProbePid(), signal), 0);
    // The status is 128 plus the signal, 143 for SIGTERM, whether the probe catches the signal and
    // returns that number or dies of it and the shell reports it.
    ASSERT_TRUE(terminal().WaitForText("[exit " + std::to_string(128 + signal) + "]"))
        << terminal().Dump();
    // The shell echoes the status before it runs stty and creates the file before stty fills it,
    // so the test waits for content.
    ASSERT_TRUE(terminal().WaitFor([&](const std::vector<std::string>&) {
        return !ReadWhole(terminal().Directory() / "after.txt").empty();
    }));
    EXPECT_EQ(ReadWhole(terminal().Directory() / "after.txt"),
              ReadWhole(terminal().Directory() / "before.txt"));
    EXPECT_EQ(terminal().Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

// The suffix names each test after its signal, such as TERM, instead of by a bare index.
INSTANTIATE_TEST_SUITE_P(TerminationAndCrash, ProbeEnding,
                         ::testing::Values(SIGTERM, SIGHUP, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace vellumark::testing
