/*
 * Converts between code points and UTF-8 bytes, one character at a time. The encoder appends to
 * the caller's text; the decoder reports cut-off or malformed input through its outcome, with a
 * length of 0.
 */
#include "text/utf8.h"

namespace vellumark {

void AppendUtf8(std::string& text, char32_t character) {
    const auto put = [&text](char32_t bits) { text += static_cast<char>(bits); };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        // Each continuation byte carries six bits, so U+00E9 becomes 0xC3 0xA9.
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

Utf8Character DecodeUtf8(std::string_view bytes) {
    using Outcome = Utf8Character::Outcome;
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80) return {Outcome::Decoded, lead, 1};
    std::size_t length = 0;
    char32_t character = 0;
    // 0xC0 and 0xC1 could begin only overlong forms, so leaving them out here lets the overlong
    // test below skip length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        character = lead & 0x07;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Tested before the byte is read; a wrong continuation byte earlier in the sequence has
        // already made it Malformed.
        if (i == bytes.size()) return {Outcome::Incomplete};
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return {};
        character = (character << 6) | (next & 0x3F);
    }
    // 0xE0 0x80 0x80 gives 0, which is below 0x800 and therefore overlong.
    const bool overlong =
        (length == 3 && character < 0x800) || (length == 4 && character < 0x10000);
    if (overlong || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return {};
    }
    return {Outcome::Decoded, character, length};
}

}  // namespace vellumark
