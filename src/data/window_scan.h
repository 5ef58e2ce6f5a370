#pragma once

// The whole-window scan for a search text, shared by the instruction sets the matcher
// is built for. Each file that includes this header gets its own copy of the scan
// (internal linkage), and the scan calls nothing from the standard library: code built
// for AVX2 in one file can then never be the copy that the linker picks for a caller
// built for another processor.

#include <cstddef>
#include <cstdint>

namespace vellumark::window_scan {

constexpr std::size_t Record = 79;       // bytes of one record
constexpr std::size_t TextColumns = 76;  // text bytes of one record, after its length byte

// The search text prepared for comparing bytes of the window directly: a window byte b
// matches place i of the text when (b | fold[i]) == want[i]. A letter A to Z is wanted
// as its lower case with fold 0x20, which takes exactly its two cases (a byte of 128 or
// more stays above 127 and is never folded); every other byte is wanted as it is.
struct PreparedMatch {
    std::size_t size = 0;
    unsigned char fold[TextColumns] = {};
    unsigned char want[TextColumns] = {};
    // The two places of the text compared first over the window, its rarest bytes.
    std::size_t firstProbe = 0;
    std::size_t secondProbe = 0;
    // The text holds a byte that an upper-case form never holds (a to z), or is longer
    // than a record's text: it is found nowhere.
    bool foundNowhere = false;
};

// The first of `count` records (79 bytes each, back to back from `records`) whose text
// holds the prepared text; `count` when none does. One version per instruction set.
std::int32_t FirstRecordFoundInSse2(const PreparedMatch& match, const unsigned char* records,
                                    std::int32_t count);
std::int32_t FirstRecordFoundInAvx2(const PreparedMatch& match, const unsigned char* records,
                                    std::int32_t count);

namespace {

// Whether the text starts at byte `at` of the window and lies inside the text of one
// record: never in a length byte, past a record's length or in its LineCode.
inline bool MatchesAt(const PreparedMatch& match, const unsigned char* records, std::size_t at) {
    const std::size_t record = at / Record;
    const std::size_t column = at - record * Record;  // 0 is the length byte
    const std::size_t length = records[record * Record];
    const std::size_t textLength = length < TextColumns ? length : TextColumns;
    if (column == 0 || column - 1 + match.size > textLength) return false;
    for (std::size_t i = 0; i < match.size; ++i) {
        if ((records[at + i] | match.fold[i]) != match.want[i]) return false;
    }
    return true;
}

// `Lanes` compares Lanes::Width places at a time: Lanes::Both(first, second, ...) gives
// one bit per place whose bytes at `first` and `second` both match their probe, the
// lowest place in the lowest bit. The window is searched from its first byte on; each
// place where both probes match is then checked in full. The first full match is in
// the first matching record, as no match runs over the end of a record.
template <typename Lanes>
std::int32_t FirstRecordFoundIn(const PreparedMatch& match, const unsigned char* records,
                                std::int32_t count) {
    const std::size_t size = static_cast<std::size_t>(count) * Record;
    if (match.foundNowhere || match.size == 0 || match.size > size) return count;
    const std::size_t starts = size - match.size + 1;  // places a match can start at
    const std::size_t probe1 = match.firstProbe;
    const std::size_t probe2 = match.secondProbe;
    const auto fold1 = Lanes::Broadcast(match.fold[probe1]);
    const auto want1 = Lanes::Broadcast(match.want[probe1]);
    const auto fold2 = Lanes::Broadcast(match.fold[probe2]);
    const auto want2 = Lanes::Broadcast(match.want[probe2]);
    std::size_t at = 0;
    // A step reads up to byte at + 2 * Width - 1 + (match.size - 1), which is before
    // starts + match.size - 1 = size: inside the window. The last places go one by one.
    for (; at + 2 * Lanes::Width <= starts; at += 2 * Lanes::Width) {
        const unsigned char* const from = records + at;
        std::uint64_t places =
            Lanes::Both(from + probe1, from + probe2, fold1, want1, fold2, want2) |
            Lanes::Both(from + Lanes::Width + probe1, from + Lanes::Width + probe2, fold1, want1,
                        fold2, want2)
                << Lanes::Width;
        while (places != 0) {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctzll(places));
            if (MatchesAt(match, records, place)) return static_cast<std::int32_t>(place / Record);
            places &= places - 1;
        }
    }
    for (; at < starts; ++at) {
        if (MatchesAt(match, records, at)) return static_cast<std::int32_t>(at / Record);
    }
    return count;
}

}  // namespace
}  // namespace vellumark::window_scan
