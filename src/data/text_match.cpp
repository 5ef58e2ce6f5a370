#include "data/text_match.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "data/document.h"
#include "data/window_scan.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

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

// How often a byte of the upper-case form of a search text turns up in ordinary text,
// roughly: the scan probes the window for the two rarest bytes of the search text, so
// that few places need a full comparison.
int Commonness(unsigned char c) {
    static constexpr std::array<unsigned char, 26> letters = {
        // A   B   C   D   E   F   G   H   I   J  K   L   M   N   O   P  Q   R   S   T
        80, 25, 45, 55, 90, 36, 34, 68, 75, 5, 15, 54, 40, 74, 78, 32, 3, 66, 70, 85,
        // U   V   W  X   Y  Z
        44, 20, 38, 5, 33, 2};
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c == ' ') return 100;
    if (c == ',' || c == '.' || c == '-' || c == '\'') return 20;
    if (c >= '0' && c <= '9') return 15;
    return c > ' ' && c < 127 ? 10 : 1;
}

window_scan::PreparedMatch Prepare(std::string_view match) {
    window_scan::PreparedMatch prepared;
    if (match.size() > window_scan::TextColumns) {
        prepared.foundNowhere = true;
        return prepared;
    }
    prepared.size = match.size();
    for (std::size_t i = 0; i < match.size(); ++i) {
        const auto c = static_cast<unsigned char>(match[i]);
        const bool letter = c >= 'A' && c <= 'Z';
        prepared.fold[i] = letter ? 0x20 : 0;
        prepared.want[i] = letter ? static_cast<unsigned char>(c | 0x20) : c;
        if (UpperCase(c) != c) prepared.foundNowhere = true;
    }
    const auto rarer = [&match](std::size_t a, std::size_t b) {
        return Commonness(static_cast<unsigned char>(match[a])) <
               Commonness(static_cast<unsigned char>(match[b]));
    };
    for (std::size_t i = 1; i < match.size(); ++i) {
        if (rarer(i, prepared.firstProbe)) prepared.firstProbe = i;
    }
    prepared.secondProbe = prepared.firstProbe == 0 && match.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < match.size(); ++i) {
        if (i != prepared.firstProbe && rarer(i, prepared.secondProbe)) prepared.secondProbe = i;
    }
    return prepared;
}

}  // namespace

#if defined(__x86_64__)
namespace window_scan {
namespace {

struct Sse2Lanes {
    static constexpr std::size_t Width = 16;
    static __m128i Broadcast(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
    static std::uint64_t Both(const unsigned char* first, const unsigned char* second,
                              __m128i fold1, __m128i want1, __m128i fold2, __m128i want2) {
        const __m128i one = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(one, fold1), want1),
                                           _mm_cmpeq_epi8(_mm_or_si128(two, fold2), want2));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(both));
    }
};

}  // namespace

std::int32_t FirstRecordFoundInSse2(const PreparedMatch& match, const unsigned char* records,
                                    std::int32_t count) {
    return FirstRecordFoundIn<Sse2Lanes>(match, records, count);
}

}  // namespace window_scan
#endif

std::string UpperCaseAToZ(std::string_view text) {
    std::string upper(text.size(), ' ');
    UpperCaseBytes(reinterpret_cast<const unsigned char*>(text.data()), upper.data(), text.size());
    return upper;
}

bool ProcessorRuns(ScanInstructions instructions) {
    switch (instructions) {
        case ScanInstructions::Portable:
            return true;
#if defined(__x86_64__)
        case ScanInstructions::Sse2:
            return true;
#if defined(VELLUMARK_AVX2_SCAN)
        case ScanInstructions::Avx2:
            return __builtin_cpu_supports("avx2");
#endif
#endif
        default:
            return false;
    }
}

ScanInstructions BestScanInstructions() {
    static const ScanInstructions best = [] {
        for (const ScanInstructions candidate : {ScanInstructions::Avx2, ScanInstructions::Sse2}) {
            if (ProcessorRuns(candidate)) return candidate;
        }
        return ScanInstructions::Portable;
    }();
    return best;
}

TextMatcher::TextMatcher(std::string_view searchMatch, ScanInstructions instructions)
    : match_(searchMatch),
      prepared_(std::make_unique<window_scan::PreparedMatch>(Prepare(searchMatch))),
      instructions_(ProcessorRuns(instructions) ? instructions : ScanInstructions::Portable) {}

TextMatcher::~TextMatcher() = default;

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

std::int32_t TextMatcher::FirstRecordFoundIn(const unsigned char* records,
                                             std::int32_t count) const {
    if (match_.empty()) return FirstRecordFoundOneByOne(records, count);
    switch (instructions_) {
#if defined(__x86_64__)
        case ScanInstructions::Sse2:
            return window_scan::FirstRecordFoundInSse2(*prepared_, records, count);
#if defined(VELLUMARK_AVX2_SCAN)
        case ScanInstructions::Avx2:
            return window_scan::FirstRecordFoundInAvx2(*prepared_, records, count);
#endif
#endif
        default:
            return FirstRecordFoundOneByOne(records, count);
    }
}

std::int32_t TextMatcher::FirstRecordFoundOneByOne(const unsigned char* records,
                                                   std::int32_t count) const {
    for (std::int32_t i = 0; i < count; ++i) {
        if (FoundIn(RecordText(records + static_cast<std::size_t>(i) * RecordSize))) return i;
    }
    return count;
}

}  // namespace vellumark
