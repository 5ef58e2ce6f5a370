#pragma once

#include <stdexcept>

#include "console/terminal.h"

namespace vellumark {

// Standard input or output is not a terminal, or the terminal cannot be set up.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The real terminal (stub until the ncursesw back end lands).
class NcursesTerminal final : public Terminal {
public:
    NcursesTerminal();
    ~NcursesTerminal() override;
    void Present(const ScreenImage& cells, const CursorState& cursor) override;
    std::uint8_t ReadKeyByte() override;
    bool KeyWaiting() override;
    void DiscardPendingKeys() override;
    void RingBell() override;
    void Pause(int milliseconds) override;
    // Leaves full-screen mode and writes the last screen to the normal screen.
    void Finish(const ScreenImage& cells, const CursorState& cursor);
};

}  // namespace vellumark
