#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellumark {

// Appends the UTF-8 bytes of `character`.
void AppendUtf8(std::string& text, char32_t character);

// The first character of UTF-8 bytes: what was decoded and how many bytes it took.
struct Utf8Character {
    enum class Outcome { Decoded, Incomplete, Malformed };
    Outcome outcome = Outcome::Malformed;
    char32_t character = 0;
    std::size_t length = 0;
};

// Decodes the character that `bytes` (not empty) starts with. Incomplete: the bytes end
// inside a well-begun character. Malformed: a byte that starts no character, a missing
// continuation byte, an overlong form, a surrogate or a value past U+10FFFF.
Utf8Character DecodeUtf8(std::string_view bytes);

}  // namespace vellumark
