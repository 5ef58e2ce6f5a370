#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_collection.h"

namespace vellumark::testing {

// What a program printed and how it ended.
struct CommandResult {
    int status = -1;  // the exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs `arguments` (no shell) in `directory` with standard input from /dev/null.
CommandResult RunCommand(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory = ".");

// One cell of a terminal screen as tmux shows it: the glyph in UTF-8, the ANSI colour
// numbers (-1: the terminal's default) and the video attributes.
struct ScreenCell {
    std::string glyph = " ";
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
};
using ScreenRowCells = std::vector<ScreenCell>;

// Reads the output of `capture-pane -e`: text with SGR sequences, one line a row.
std::vector<ScreenRowCells> ParseCapture(const std::string& capture, int columns);

// The glyphs of `length` cells from `column` (1-based).
std::string CellText(const ScreenRowCells& row, int column, int length);

// A tmux server of its own with one window running a shell command in a terminal of
// the given size (TERM tmux-256color, a UTF-8 locale, no status line). The server is
// killed at the end.
class TmuxTerminal {
  public:
    TmuxTerminal(const std::string& shellCommand, int columns = 80, int rows = 25);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // A folder for the test's files.
    const std::filesystem::path& Directory() const { return directory_.path(); }

    // The rows of the screen as plain text, trailing blanks cut.
    std::vector<std::string> Lines();
    std::vector<ScreenRowCells> Cells();
    // The screen with tmux's escape sequences for attributes and character sets.
    std::string CaptureWithCodes();
    // A tmux format of the pane, such as "#{alternate_on}".
    std::string Format(const std::string& format);

    // Keys by tmux's names ("F10", "NPage", "M-f", "Escape").
    void SendKey(const std::string& key);
    void SendText(const std::string& text);
    void SendBytes(const std::string& bytes);
    void Resize(int columns, int rows);
    // From now on every byte the program in the window writes is appended to `file`.
    void RecordOutput(const std::filesystem::path& file);

    // Polls the screen until `done` holds; false after the timeout.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits until some row holds `text`.
    bool WaitForText(const std::string& text);

    // The screen as text, for a failure message.
    std::string Dump();

  private:
    CommandResult Tmux(std::vector<std::string> arguments);

    TempDirectory directory_;
    std::string socket_;
    int columns_;
};

// The reader over a collection of `itemCount` items in a terminal, started once the
// files are there; `environment` ("NAME=value ...") is set for it and `arguments`
// follow its name. The shell says "[exit N]" when it ends.
class ReaderSession {
  public:
    explicit ReaderSession(int itemCount, const std::string& environment = "",
                           const std::string& arguments = "");

    TmuxTerminal& terminal() { return terminal_; }
    const std::filesystem::path& directory() const { return terminal_.Directory(); }
    void Start();
    // The reader's process id, once it has started; 0 when it did not.
    int ReaderPid();

    // The row (1-based) that holds `text`, or 0.
    int RowOf(const std::string& text);
    bool WaitForCell(int column, int row, const std::function<bool(const ScreenCell&)>& test);

  private:
    TmuxTerminal terminal_;
};

// A cell of the highlight bar in the test collection's colours (blue on light grey).
bool IsHighlightBar(const ScreenCell& cell);

// What tmux-256color sets the cursor shape with: Ss with 3 (a blinking underline) and
// Se (the terminal's own cursor); and the end of the full screen (rmcup).
constexpr std::string_view UnderlineCursor = "\x1b[3 q";
constexpr std::string_view OwnCursor = "\x1b[2 q";
constexpr std::string_view FullScreenEnd = "\x1b[?1049l";

// The last cursor shape in a program's output (UnderlineCursor, OwnCursor, or empty)
// and where it stands.
std::pair<std::string_view, std::size_t> LastCursorShape(const std::string& output);

// The whole content of a file, empty when there is none.
std::string ReadWhole(const std::filesystem::path& path);

// `text` quoted for sh.
std::string ShellQuote(const std::string& text);

// Whether tmux can be run here.
bool TmuxAvailable();

// Whether the tests run under continuous integration (CI set and not empty), where a
// missing tool fails the tests that need it instead of skipping them.
bool RunningUnderCi();

}  // namespace vellumark::testing

// Skips the test when tmux is missing; under continuous integration it fails instead.
#define VELLUMARK_REQUIRE_TMUX()                                                           \
    do {                                                                                   \
        if (!::vellumark::testing::TmuxAvailable()) {                                      \
            if (::vellumark::testing::RunningUnderCi()) FAIL() << "tmux is not installed"; \
            GTEST_SKIP() << "tmux is not installed";                                       \
        }                                                                                  \
    } while (false)
