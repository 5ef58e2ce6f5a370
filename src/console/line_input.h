#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace vellumark {

// The one-line text entry field: maxLength cells from (column, row) in the given colours
// (the dialogs give BarHighlightColours). Enter returns the entry in `text`; Esc sets
// cancelFlag to 1.
void LineInput(Console& console, int foreground, int background, int column, int row, int maxLength,
               std::string& text, std::uint8_t& cancelFlag, std::string_view hint = {});

}  // namespace vellumark
