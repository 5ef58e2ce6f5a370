#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "system/key_decoder.h"
#include "system/terminal_guard.h"

namespace vellumark {

// What the terminal back end does for the signals and keys that TerminalInput answers.
struct TerminalEvents {
    std::function<void()> resize;
    // Stop the program until it is continued: `typed` for the suspend key, which stands
    // for a SIGTSTP to the whole job, otherwise for a SIGTSTP to the program.
    std::function<void(bool typed)> suspend;
};

// The keyboard side of the terminal: reads the bytes the terminal delivers, decodes
// them into key bytes and mouse actions and answers resizes, requests to stop and
// requests to end while it waits. `suspendKey` (Ctrl+Z, where the shell has job
// control) is never a key: the raw terminal delivers it as a byte, and it suspends the
// program as the terminal's own suspend character would.
class TerminalInput {
  public:
    TerminalInput(int keyboard, KeyDecoder decoder, TerminalGuard& guard, TerminalEvents events,
                  std::optional<char> suspendKey);

    // Cheap enough to ask before every record of a search: the terminal itself is
    // asked at most about once a millisecond, otherwise the decoded keys answer.
    // A sequence still arriving is first waited for, at most until the Esc delay ends,
    // so that a mouse report on its way is never taken for a key.
    bool KeyWaiting();
    std::uint8_t ReadKeyByte();
    InputEvent ReadInput();
    void DiscardPendingKeys();
    void Pause(int milliseconds);

    // Runs a pending resize or suspend; throws TerminationRequested when the program
    // must end.
    void AnswerSignals();
    // Runs a pending resize only.
    void AnswerResize();

  private:
    using Clock = std::chrono::steady_clock;

    bool ReadDelivered();
    // Waits for bytes, or for the Esc delay of a partial sequence to end, and decodes.
    void DecodeMore();
    // Throws away the mouse actions before the first key.
    void DropLeadingMouse();
    // Waits up to `timeoutMs` (-1: no limit) for a signal or, when `forKeys`, for bytes
    // from the terminal; true when bytes can be read.
    bool Wait(int timeoutMs, bool forKeys);

    int keyboard_;
    KeyDecoder decoder_;
    TerminalGuard& guard_;
    TerminalEvents events_;
    std::optional<char> suspendKey_;
    bool suspendTyped_ = false;
    std::deque<InputEvent> pending_;
    Clock::time_point lastByte_{};
    long long lastPollTick_ = 0;
};

}  // namespace vellumark
