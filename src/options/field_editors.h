#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "data/settings.h"

namespace vellumark {

// The two field editors of the option dialogs. Each edits an entry of at most
// maxLength characters at (column, row), where the dialog has already written the
// value in force, `current`; Enter without typing keeps `current`. Esc sets cancelFlag
// to 1 instead (the result is then of no use). F1 shows the matching code chart over
// the dialog, which comes back unchanged with the entry typed so far.

// A colour code of one or two digits (0..99).
std::uint8_t EditColourCode(Console& console, const Settings& settings, int column, int row,
                            int maxLength, std::uint8_t current, std::uint8_t& cancelFlag);

// A background pattern: any characters, as their keys deliver them; one character is
// stored with a blank after it.
std::string EditPatternChars(Console& console, const Settings& settings, int column, int row,
                             int maxLength, const std::string& current, std::uint8_t& cancelFlag);

}  // namespace vellumark
