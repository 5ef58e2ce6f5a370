#pragma once

#include <array>
#include <cstdint>

#include "data/settings.h"

namespace vellumark {

// Where each menu item stands, and the grid values that Right and Left use.
struct MenuLayout {
    std::array<std::uint8_t, MaxMenuItems + 1> ItemColumn{};  // 1..103; entry 0 unused
    std::array<std::uint8_t, MaxMenuItems + 1> ItemRow{};
    int RowsPerColumn = 0;          // R
    int GridSlots = 0;              // T = columns * R
    int SlotsBeforeLastColumn = 0;  // L = (columns - 1) * R

    MenuLayout() {
        ItemColumn.fill(1);
        ItemRow.fill(1);
    }
};

}  // namespace vellumark
