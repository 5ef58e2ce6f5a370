#pragma once

#include <array>
#include <cstdint>

namespace vellumark {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = 2 * ScreenColumns * ScreenRows;

// The 80 x 25 cells of character and attribute in screen order: the byte pair of
// column c (1..80), row r (1..25) starts at 2 * ((r - 1) * 80 + (c - 1)).
using ScreenImage = std::array<std::uint8_t, ScreenBytes>;

constexpr int CellOffset(int column, int row) {
    return 2 * ((row - 1) * ScreenColumns + (column - 1));
}

// Where the text cursor stands and whether it is shown.
struct CursorState {
    int column = 1;
    int row = 1;
    bool visible = false;
    bool operator==(const CursorState&) const = default;
};

}  // namespace vellumark
