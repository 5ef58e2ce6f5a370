// The key decoder over any bytes a terminal may deliver, in any pieces.
#include <array>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "fuzz_targets.h"
#include "system/key_decoder.h"

namespace vellumark::fuzz {
namespace {

// A terminal description whose keys overlap the common sequences, and one whose F5
// is a prefix of other keys, so that terminfo-first matching is exercised too.
std::string OddTerminfo(std::string_view capability) {
    if (capability == "kcuu1") return "\x1bOA";
    if (capability == "khome") return "\x1b[1~";
    if (capability == "kf1") return "\x1b[[A";
    if (capability == "kf5") return "\x1b[1";
    if (capability == "kent") return "\x1bOM";
    if (capability == "kbs") return "\x7f";
    return {};
}

// Every scan code the decoder may give after a 0.
std::set<std::uint8_t> KnownScanCodes(const std::vector<KeySequence>& sequences) {
    std::set<std::uint8_t> codes{0};  // an extended key without a name
    for (const KeySequence& sequence : sequences) {
        if (sequence.key.kind == KeyValue::Kind::Extended) codes.insert(sequence.key.code);
    }
    for (int character = 0; character < 128; ++character) {
        if (const auto code = AltScanCode(static_cast<char>(character))) codes.insert(*code);
    }
    return codes;
}

using Keys = std::deque<std::uint8_t>;

// The decoder of one terminal, made once: building the sequence table costs more than
// decoding a short input.
struct TerminalKeys {
    TerminalKeys(bool utf8, const TerminfoLookup& terminfo)
        : decoder(KeySequences(terminfo), utf8),
          scanCodes(KnownScanCodes(KeySequences(terminfo))) {}
    KeyDecoder decoder;
    std::set<std::uint8_t> scanCodes;
};

TerminalKeys& KeysOf(unsigned flags) {
    static std::array<TerminalKeys, 4> terminals{{
        {false, {}},
        {true, {}},
        {false, OddTerminfo},
        {true, OddTerminfo},
    }};
    return terminals[flags & 3];
}

// Feeds the pieces one read at a time; only after the last has no further byte come.
Keys DecodePieces(KeyDecoder& decoder, const std::vector<std::string_view>& pieces) {
    decoder.Clear();
    Keys keys;
    for (std::string_view piece : pieces) {
        decoder.Feed(piece);
        decoder.Decode(keys, false);
    }
    decoder.Decode(keys, true);
    Require(!decoder.HasPartial(), "an expired wait leaves no byte undecoded");
    return keys;
}

std::vector<std::string_view> RandomPieces(std::string_view stream, unsigned seed) {
    std::minstd_rand random(seed + 1);
    std::vector<std::string_view> pieces;
    while (!stream.empty()) {
        const std::size_t length = std::min<std::size_t>(stream.size(), 1 + random() % 8);
        pieces.push_back(stream.substr(0, length));
        stream.remove_prefix(length);
    }
    return pieces;
}

// The keys come in whole pairs: a character code other than 0, or 0 and a known scan
// code; and no more keys than bytes.
void RequireValidKeys(const Keys& keys, const std::set<std::uint8_t>& scanCodes,
                      std::size_t byteCount) {
    std::size_t presses = 0;
    for (std::size_t i = 0; i < keys.size(); ++i, ++presses) {
        if (keys[i] != 0) continue;
        Require(i + 1 < keys.size(), "an extended key is followed by its scan code");
        Require(scanCodes.count(keys[++i]) == 1, "an extended key has a known scan code");
    }
    Require(presses <= byteCount, "no key without a byte");
}

}  // namespace

// The first byte chooses UTF-8 or single-byte input, the terminal description and the
// pieces; the rest is what the terminal sent.
void KeyDecoding(std::string_view bytes) {
    if (bytes.empty()) return;
    const auto flags = static_cast<unsigned char>(bytes.front());
    const std::string_view stream = bytes.substr(1);
    TerminalKeys& terminal = KeysOf(flags);

    const Keys whole = DecodePieces(terminal.decoder, {stream});
    RequireValidKeys(whole, terminal.scanCodes, stream.size());

    std::vector<std::string_view> single;
    for (std::size_t i = 0; i < stream.size(); ++i) single.push_back(stream.substr(i, 1));
    Require(DecodePieces(terminal.decoder, single) == whole,
            "bytes read one at a time give the same keys");
    Require(DecodePieces(terminal.decoder, RandomPieces(stream, flags >> 2)) == whole,
            "bytes read in pieces give the same keys");
}

}  // namespace vellumark::fuzz
