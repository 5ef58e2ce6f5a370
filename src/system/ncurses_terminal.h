#pragma once

#include <memory>
#include <stdexcept>

#include "ports/terminal.h"

namespace vellumark {

// Standard input or output is not a terminal, or the terminal cannot be set up.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How the real terminal is used.
struct TerminalOptions {
    // Mouse reporting while the reader runs, where the terminal has it.
    bool mouse = true;
};

// The real terminal, through wide-character ncurses: the alternate screen in raw mode
// while the reader runs, with the cell grid drawn at its top left (or a request to
// enlarge the terminal while it is smaller than 80 x 25). Its waits end the program
// by TerminationRequested on SIGTERM, SIGHUP and SIGINT; the terminal's modes are
// restored on every way out; mouse reporting, when asked for, is on only while the
// terminal is the reader's.
class NcursesTerminal final : public Terminal {
  public:
    explicit NcursesTerminal(TerminalOptions options = {});
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void Present(const ScreenImage& cells, const CursorState& cursor) override;
    std::uint8_t ReadKeyByte() override;
    bool KeyWaiting() override;
    InputEvent ReadInput() override;
    void DiscardPendingKeys() override;
    void RingBell() override;
    void Pause(int milliseconds) override;
    // Leaves full-screen mode and writes the last screen, with its colours, to the
    // normal screen, so that the shell prompt follows below it. The terminal is not
    // used afterwards.
    void Finish(const ScreenImage& cells, const CursorState& cursor);

  private:
    struct Screen;
    std::unique_ptr<Screen> screen_;
};

}  // namespace vellumark
