#include "data/text_match.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/document.h"

namespace vellumark {
namespace {

constexpr unsigned char UpperCase(unsigned char c) {
    return static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
}

// Upper-cases eight bytes in a 64-bit word: a byte below 128 whose low seven bits lie
// from 'a' to 'z' loses 32. No byte carries into its neighbour.
inline void UpperCaseWord(const unsigned char* in, char* out) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    const std::uint64_t low7 = word & ~highBits;
    const std::uint64_t fromA = low7 + (0x80 - 'a') * ones;  // high bit: >= 'a'
    const std::uint64_t pastZ = low7 + (0x7F - 'z') * ones;  // high bit: > 'z'
    const std::uint64_t lower = (fromA ^ pastZ) & ~word & highBits;
    word -= lower >> 2;
    std::memcpy(out, &word, 8);
}

// A word at a time; the last word may overlap the one before, which upper-cases those
// bytes again to the same result.
void UpperCaseBytes(const unsigned char* in, char* out, std::size_t size) {
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(UpperCase(in[i]));
        return;
    }
    for (std::size_t i = 0; i + 8 < size; i += 8) UpperCaseWord(in + i, out + i);
    UpperCaseWord(in + size - 8, out + size - 8);
}

}  // namespace

std::string UpperCaseAToZ(std::string_view text) {
    std::string upper(text.size(), ' ');
    UpperCaseBytes(reinterpret_cast<const unsigned char*>(text.data()), upper.data(), text.size());
    return upper;
}

bool TextMatcher::FoundIn(std::string_view text) const {
    const std::size_t length = std::min<std::size_t>(text.size(), MaxLineLength);
    const std::size_t size = match_.size();
    if (size > length) return false;
    if (size == 0) return length > 0;

    std::array<char, MaxLineLength> upper;
    UpperCaseBytes(reinterpret_cast<const unsigned char*>(text.data()), upper.data(), length);
    // Each place that holds the first character, then the rest compared at once.
    const char* place = upper.data();
    const char* const lastStart = upper.data() + (length - size);
    while (place <= lastStart) {
        place = static_cast<const char*>(
            std::memchr(place, match_[0], static_cast<std::size_t>(lastStart - place) + 1));
        if (place == nullptr) return false;
        if (std::memcmp(place + 1, match_.data() + 1, size - 1) == 0) return true;
        ++place;
    }
    return false;
}

}  // namespace vellumark
