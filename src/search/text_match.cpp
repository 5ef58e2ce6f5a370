#include "search/text_match.h"

#include <algorithm>
#include <cstring>

#include "data/document.h"

namespace vellumark {
namespace {

constexpr unsigned char UpperCase(unsigned char c) {
    return static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
}

// Upper-cases eight bytes at a time in a 64-bit word: a byte below 128 whose low seven
// bits lie from 'a' to 'z' loses 32. No byte carries into its neighbour.
void UpperCaseBytes(const unsigned char* in, char* out, std::size_t size) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        const std::uint64_t low7 = word & ~highBits;
        const std::uint64_t fromA = low7 + (0x80 - 'a') * ones;  // high bit: >= 'a'
        const std::uint64_t pastZ = low7 + (0x7F - 'z') * ones;  // high bit: > 'z'
        const std::uint64_t lower = (fromA ^ pastZ) & ~word & highBits;
        word -= lower >> 2;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < size; ++i) out[i] = static_cast<char>(UpperCase(in[i]));
}

}  // namespace

std::string UpperCaseAToZ(std::string_view text) {
    std::string upper(text.size(), ' ');
    UpperCaseBytes(reinterpret_cast<const unsigned char*>(text.data()), upper.data(), text.size());
    return upper;
}

std::size_t TextMatcher::FirstRecordFound(std::span<const unsigned char> records) {
    const std::size_t count = records.size() / RecordSize;
    const std::size_t size = records.size();
    // The whole block is upper-cased in one pass and searched as one text; a place
    // found counts only when it lies inside the text of one record.
    upper_.resize(std::max(upper_.size(), size));
    UpperCaseBytes(records.data(), upper_.data(), size);

    const char* const begin = upper_.data();
    std::size_t from = 0;
    while (from < size) {
        const void* place = ::memmem(begin + from, size - from, match_.data(), match_.size());
        if (place == nullptr) break;
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(place) - begin);
        const std::size_t record = offset / RecordSize;
        const std::size_t textStart = record * RecordSize + 1;
        const std::size_t length = std::min<std::size_t>(records[record * RecordSize], MaxLineLength);
        if (length > 0 && offset >= textStart && offset + match_.size() <= textStart + length) {
            return record;
        }
        from = offset + 1;
    }
    return count;
}

}  // namespace vellumark
