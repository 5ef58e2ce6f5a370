#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "ports/mouse_event.h"

namespace vellumark {

// A place of a screen where a mouse action stands for something: a key (a command
// word, the wheel) or a place to move a highlight to (an item, an entry).
struct MouseArea {
    MouseEvent::Kind kind = MouseEvent::Kind::Click;
    int row = 0;  // 0: anywhere on the screen
    int firstColumn = 1;
    int lastColumn = 0;
    std::string_view key;  // the key the action stands for, or
    int place = 0;         // the item or entry it lands on
};

// The click area of `word` on row `row` of `line`, a text written from column 1.
constexpr MouseArea WordArea(std::string_view line, int row, std::string_view word,
                             std::string_view key) {
    const int first = static_cast<int>(line.find(word)) + 1;
    return {MouseEvent::Kind::Click, row, first, first + static_cast<int>(word.size()) - 1, key};
}

// The first area that `event` falls in, or none.
const MouseArea* AreaOf(std::span<const MouseArea> areas, const MouseEvent& event);

// What a screen's input loop gets: a key by its name, or the place a click landed on.
struct KeyOrPlace {
    std::string key;  // empty when `place` is set
    int place = 0;
};

// Reads keys and mouse actions until a key comes or a mouse action lands in one of
// `areas`; every other mouse action is nothing at all.
KeyOrPlace ReadKeyOrPlace(Console& console, std::span<const MouseArea> areas);

}  // namespace vellumark
