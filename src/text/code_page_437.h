#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumark {

// The Unicode character of each code page 437 byte, with the glyphs of 1..31 and 127
// (byte 0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte that shows `character`, if the code page has it. Bytes 1..31
// and 127 are given only for their glyphs, so a control character has no byte here.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Code page 437 bytes as UTF-8 text, each byte as its glyph (byte 0 a blank).
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace vellumark
