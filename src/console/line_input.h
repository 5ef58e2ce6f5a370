#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// The one-line text entry field: maxLength cells from (column, row) in
// BarHighlightColours. Enter returns the entry in `text`; Esc sets cancelFlag to 1.
void LineInput(Console& console, const Settings& settings, int column, int row, int maxLength,
               std::string& text, std::uint8_t& cancelFlag, std::string_view hint = {});

}  // namespace vellumark
