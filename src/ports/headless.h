#pragma once

#include <cstdint>

#include "ports/clock.h"
#include "ports/terminal.h"
#include "ports/tone_device.h"

namespace vellumark {

// Stand-ins for running the reader's screens without a terminal: everything is drawn
// into the console's cell grid, nothing is shown or played, and no key is ever read.

// Thrown where the program would wait for a key; the screen is complete by then.
struct NoKeyToRead {};

class HeadlessTerminal final : public Terminal {
  public:
    void Present(const ScreenImage&, const CursorState&) override {}
    std::uint8_t ReadKeyByte() override { throw NoKeyToRead{}; }
    bool KeyWaiting() override { return false; }
    void DiscardPendingKeys() override {}
    void RingBell() override {}
    void Pause(int) override {}
};

class NoToneDevice final : public ToneDevice {
  public:
    bool Play(int, int) override { return false; }
};

class FixedYearClock final : public Clock {
  public:
    explicit FixedYearClock(int year) : year_(year) {}
    int CurrentYear() const override { return year_; }

  private:
    int year_;
};

}  // namespace vellumark
