#pragma once

#include <cstdint>
#include <variant>

namespace vellumark {

// A mouse action the terminal reported, on the screen cell (1-based) under the pointer.
// A click is a press and release of the left button on the same cell; drags, other
// buttons and actions with Shift, Alt or Ctrl held are never reported as actions.
struct MouseEvent {
    enum class Kind : std::uint8_t { Click, WheelUp, WheelDown };
    Kind kind = Kind::Click;
    int column = 0;
    int row = 0;
    bool operator==(const MouseEvent&) const = default;
};

// What the terminal delivers, in order: key bytes (as ReadKeyByte returns them) and
// mouse actions.
using InputEvent = std::variant<std::uint8_t, MouseEvent>;

}  // namespace vellumark
