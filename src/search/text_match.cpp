#include "search/text_match.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/document.h"

namespace vellumark {
namespace {

constexpr unsigned char UpperCase(unsigned char c) {
    return static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
}

}  // namespace

std::string UpperCaseAToZ(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(UpperCase(static_cast<unsigned char>(c)));
    return upper;
}

bool TextMatcher::FoundIn(std::string_view text) const {
    const std::size_t length = std::min<std::size_t>(text.size(), MaxLineLength);
    const std::size_t size = match_.size();
    if (size == 0) return length > 0;
    if (size > length) return false;

    std::array<char, MaxLineLength> upper;
    for (std::size_t i = 0; i < length; ++i) {
        upper[i] = static_cast<char>(UpperCase(static_cast<unsigned char>(text[i])));
    }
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
