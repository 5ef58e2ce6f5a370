#pragma once

#include <cstdint>

#include "ports/mouse_event.h"
#include "ports/screen_image.h"

namespace vellumark {

// The display and keyboard the console presents its cell grid on. The real one is the
// ncursesw back end; tests use a scripted one that replays keys and records screens.
class Terminal {
  public:
    virtual ~Terminal() = default;

    // Bring the terminal up to date with the grid and the cursor.
    virtual void Present(const ScreenImage& cells, const CursorState& cursor) = 0;
    // Waits for and returns the next key byte: a character code, or 0 followed on the
    // next call by a scan code. Mouse actions are no keys: those that came before the
    // key are thrown away.
    virtual std::uint8_t ReadKeyByte() = 0;
    // Whether a key byte can be read without waiting; mouse actions waiting before it
    // are thrown away.
    virtual bool KeyWaiting() = 0;
    // Waits for the next key byte or mouse action, in the order they came. A terminal
    // without a mouse has keys only.
    virtual InputEvent ReadInput() { return ReadKeyByte(); }
    // Throws away every key typed ahead.
    virtual void DiscardPendingKeys() = 0;
    virtual void RingBell() = 0;
    virtual void Pause(int milliseconds) = 0;
};

}  // namespace vellumark
