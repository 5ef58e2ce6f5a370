#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "system/key_decoder.h"
#include "system/terminal_guard.h"

namespace vellumark {

// The keyboard side of the terminal: reads the bytes the terminal delivers, decodes
// them into key bytes and answers resizes and requests to end while it waits.
class TerminalInput {
  public:
    TerminalInput(int keyboard, KeyDecoder decoder, TerminalGuard& guard,
                  std::function<void()> onResize);

    // Cheap enough to ask before every record of a search: the terminal itself is
    // asked at most about once a millisecond, otherwise the decoded keys answer.
    bool KeyWaiting();
    std::uint8_t ReadKeyByte();
    void DiscardPendingKeys();
    void Pause(int milliseconds);

    // Runs a pending resize; throws TerminationRequested when the program must end.
    void AnswerSignals();
    // Runs a pending resize only.
    void AnswerResize();

  private:
    using Clock = std::chrono::steady_clock;

    bool ReadDelivered();
    // Waits up to `timeoutMs` (-1: no limit) for a signal or, when `forKeys`, for bytes
    // from the terminal; true when bytes can be read.
    bool Wait(int timeoutMs, bool forKeys);
    bool Waiting() const { return !keys_.empty() || decoder_.HasPartial(); }

    int keyboard_;
    KeyDecoder decoder_;
    TerminalGuard& guard_;
    std::function<void()> onResize_;
    std::deque<std::uint8_t> keys_;
    Clock::time_point lastByte_{};
    long long lastPollTick_ = 0;
};

}  // namespace vellumark
