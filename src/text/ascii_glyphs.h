#pragma once

#include <cstdint>

namespace vellumark {

// For a terminal whose locale has no UTF-8. The letter of the terminal's alternate
// character set (as terminfo's acsc names them) that draws a code page 437 line,
// block or symbol, or 0 when the alternate set has nothing close.
char AlternateCharacterOf(std::uint8_t byte);

// A printable ASCII character that stands in for the code page 437 glyph of `byte`.
char AsciiStandIn(std::uint8_t byte);

}  // namespace vellumark
