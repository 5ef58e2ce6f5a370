#include "system/key_decoder.h"

#include <algorithm>
#include <array>

#include "text/code_page_437.h"
#include "text/utf8.h"

namespace vellumark {
namespace {

constexpr char Escape = '\x1b';

// The keys a terminal sends as escape sequences. Each row names the terminfo
// capability of the key (where terminfo has one) and the sequences common terminals
// send for it (xterm and its descendants, the Linux console, rxvt).
struct KeyTableRow {
    std::string_view capability;
    std::array<std::string_view, 4> sequences;
    KeyValue key;
};

constexpr std::array<KeyTableRow, 34> KeyTable{{
    {"kcuu1", {"\x1b[A", "\x1bOA"}, ExtendedKey(72)},
    {"kcud1", {"\x1b[B", "\x1bOB"}, ExtendedKey(80)},
    {"kcub1", {"\x1b[D", "\x1bOD"}, ExtendedKey(75)},
    {"kcuf1", {"\x1b[C", "\x1bOC"}, ExtendedKey(77)},
    {"kpp", {"\x1b[5~"}, ExtendedKey(73)},
    {"knp", {"\x1b[6~"}, ExtendedKey(81)},
    {"khome", {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}, ExtendedKey(71)},
    {"kend", {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}, ExtendedKey(79)},
    {"kich1", {"\x1b[2~"}, ExtendedKey(82)},
    {"kdch1", {"\x1b[3~"}, ExtendedKey(83)},
    {"kb2", {"\x1b[E", "\x1bOE", "\x1b[G"}, ExtendedKey(76)},  // keypad centre
    {"kcbt", {"\x1b[Z"}, ExtendedKey(15)},                     // Shift+Tab
    {"kf1", {"\x1bOP", "\x1b[11~", "\x1b[[A"}, ExtendedKey(59)},
    {"kf2", {"\x1bOQ", "\x1b[12~", "\x1b[[B"}, ExtendedKey(60)},
    {"kf3", {"\x1bOR", "\x1b[13~", "\x1b[[C"}, ExtendedKey(61)},
    {"kf4", {"\x1bOS", "\x1b[14~", "\x1b[[D"}, ExtendedKey(62)},
    {"kf5", {"\x1b[15~", "\x1b[[E"}, ExtendedKey(63)},
    {"kf6", {"\x1b[17~"}, ExtendedKey(64)},
    {"kf7", {"\x1b[18~"}, ExtendedKey(65)},
    {"kf8", {"\x1b[19~"}, ExtendedKey(66)},
    {"kf9", {"\x1b[20~"}, ExtendedKey(67)},
    {"kf10", {"\x1b[21~"}, ExtendedKey(68)},
    {"kf11", {"\x1b[23~"}, ExtendedKey(133)},
    {"kf12", {"\x1b[24~"}, ExtendedKey(134)},
    // The keypad in application mode: Enter, the operators and the digits give the
    // characters of the main keyboard.
    {"kent", {"\x1bOM"}, CharacterKey(13)},
    {"", {"\x1bOk"}, CharacterKey('+')},
    {"", {"\x1bOm"}, CharacterKey('-')},
    {"", {"\x1bOj"}, CharacterKey('*')},
    {"", {"\x1bOo"}, CharacterKey('/')},
    {"", {"\x1bOn"}, CharacterKey('.')},
    {"", {"\x1bOl"}, CharacterKey(',')},
    {"", {"\x1bOX"}, CharacterKey('=')},
    // Focus-in and focus-out reports.
    {"", {"\x1b[I"}, NotAKey},
    {"", {"\x1b[O"}, NotAKey},
}};

// F1 to F10 with Shift, Ctrl and Alt as xterm-style terminals report them: CSI 1;m P..S
// for F1 to F4 and CSI n;m ~ for the others, with m = 2 Shift, 5 Ctrl, 3 Alt.
constexpr std::array<std::string_view, 10> FunctionKeyCodes{"P",  "Q",  "R",  "S",  "15",
                                                            "17", "18", "19", "20", "21"};
struct Modifier {
    char parameter;
    std::uint8_t f1ScanCode;
};
constexpr std::array<Modifier, 3> FunctionKeyModifiers{{{'2', 84}, {'5', 94}, {'3', 104}}};

std::string ModifiedFunctionKey(std::string_view code, char modifier) {
    const bool letter = code.size() == 1;
    std::string bytes = "\x1b[";
    bytes += letter ? std::string_view("1") : code;
    bytes += ';';
    bytes += modifier;
    bytes += letter ? code : std::string_view("~");
    return bytes;
}

// The letter rows of a US keyboard and the scan code of each row's first key.
struct LetterRow {
    std::string_view letters;
    std::uint8_t firstScanCode;
};
constexpr std::array<LetterRow, 3> LetterRows{
    {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};

// The key of a byte with the meta bit set, or of a byte that is no character.
KeyValue MetaKey(unsigned char byte) {
    if (const auto scanCode = AltScanCode(static_cast<char>(byte & 0x7F)))
        return ExtendedKey(*scanCode);
    return OtherKey;
}

KeyValue SingleByteKey(unsigned char byte) {
    switch (byte) {
        case '\r':
        case '\n':
            return CharacterKey(13);
        case 0x7F:
        case '\b':
            return CharacterKey(8);
        case 0:
            return OtherKey;  // Ctrl+Space: no character of the reader
        default:
            return CharacterKey(byte);
    }
}

}  // namespace

std::optional<std::uint8_t> AltScanCode(char character) {
    if (character >= '1' && character <= '9')
        return static_cast<std::uint8_t>(120 + character - '1');
    if (character == '0') return 129;
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
    for (const auto& row : LetterRows) {
        const std::size_t at = row.letters.find(character);
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScanCode + at);
    }
    return std::nullopt;
}

std::vector<KeySequence> KeySequences(const TerminfoLookup& terminfo) {
    std::vector<KeySequence> terminal;
    std::vector<KeySequence> common;
    for (const auto& row : KeyTable) {
        if (!row.capability.empty() && terminfo) {
            std::string own = terminfo(row.capability);
            // Single bytes (a Backspace of DEL or BS) are decoded as characters.
            if (own.size() > 1 && own.front() == Escape)
                terminal.push_back({std::move(own), row.key});
        }
        for (std::string_view bytes : row.sequences) {
            if (!bytes.empty()) common.push_back({std::string(bytes), row.key});
        }
    }
    for (char digit = '0'; digit <= '9'; ++digit) {
        common.push_back({std::string("\x1bO") + static_cast<char>('p' + digit - '0'),
                          CharacterKey(static_cast<std::uint8_t>(digit))});
    }
    for (const auto& modifier : FunctionKeyModifiers) {
        for (std::size_t key = 0; key < FunctionKeyCodes.size(); ++key) {
            common.push_back({ModifiedFunctionKey(FunctionKeyCodes[key], modifier.parameter),
                              ExtendedKey(static_cast<std::uint8_t>(modifier.f1ScanCode + key))});
        }
    }
    terminal.insert(terminal.end(), common.begin(), common.end());
    return terminal;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& sequences, bool utf8) : utf8_(utf8) {
    for (const auto& sequence : sequences) {  // the first entry for a byte string wins
        sequences_.emplace(sequence.bytes, sequence.key);
        longest_ = std::max(longest_, sequence.bytes.size());
    }
}

void KeyDecoder::Decode(std::deque<std::uint8_t>& keys, bool expired) {
    std::size_t position = 0;
    while (position < buffer_.size()) {
        const Step step = DecodeOne(std::string_view(buffer_).substr(position), expired);
        if (step.consumed == 0) break;
        position += step.consumed;
        if (step.key.kind == KeyValue::Kind::Character) {
            keys.push_back(step.key.code);
        } else if (step.key.kind == KeyValue::Kind::Extended) {
            keys.push_back(0);
            keys.push_back(step.key.code);
        }
    }
    buffer_.erase(0, position);
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::string_view rest, bool expired) const {
    const auto first = static_cast<unsigned char>(rest.front());
    if (first == Escape) return DecodeEscape(rest, expired);
    if (first < 0x80) return {1, SingleByteKey(first)};
    return DecodeHighByte(rest, expired);
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view rest, bool expired) const {
    // The longest known sequence at the start, unless the bytes so far could still
    // become a longer one.
    auto longer = sequences_.lower_bound(rest);
    if (longer != sequences_.end() && longer->first == rest) ++longer;
    const bool couldGrow =
        longer != sequences_.end() && std::string_view(longer->first).starts_with(rest);
    if (couldGrow && !expired) return {};
    for (std::size_t length = std::min(rest.size(), longest_); length >= 2; --length) {
        const auto found = sequences_.find(rest.substr(0, length));
        if (found != sequences_.end()) return {length, found->second};
    }
    if (rest.size() == 1) return expired ? Step{1, CharacterKey(27)} : Step{};

    const auto next = static_cast<unsigned char>(rest[1]);
    if (next == '[' || next == 'O') {
        if (const auto sequence = DecodeControlSequence(rest, expired)) return *sequence;
    }
    if (next == Escape || next < 0x20 || next == 0x7F) return {1, CharacterKey(27)};
    if (next < 0x80) return {2, MetaKey(next)};  // Alt with a letter, digit or sign
    // Alt with a character beyond ASCII: an extended key without a name.
    const Step character = DecodeHighByte(rest.substr(1), expired);
    if (character.consumed == 0) return {};
    return {1 + character.consumed, OtherKey};
}

// An escape sequence not in the table: CSI or SS3, parameters, then a final byte.
// Nothing when the bytes are no such sequence (they are Alt+[ or Alt+O).
std::optional<KeyDecoder::Step> KeyDecoder::DecodeControlSequence(std::string_view rest,
                                                                  bool expired) const {
    constexpr std::size_t x10MouseLength = 6;  // CSI M and three bytes
    if (rest[1] == '[' && rest.size() >= 3 && rest[2] == 'M') {
        if (rest.size() >= x10MouseLength) return Step{x10MouseLength, NotAKey};
        return expired ? Step{rest.size(), NotAKey} : Step{};
    }
    std::size_t end = 2;
    while (end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x3F) ++end;
    const bool parameters = end > 2;
    if (end == rest.size()) {
        if (!expired) return Step{};
        return parameters ? std::optional(Step{end, OtherKey}) : std::nullopt;
    }
    const char final = rest[end];
    if (final < 0x40 || final > 0x7E) {
        return parameters ? std::optional(Step{end, OtherKey}) : std::nullopt;
    }
    const bool sgrMouse =
        rest[1] == '[' && parameters && rest[2] == '<' && (final == 'M' || final == 'm');
    return Step{end + 1, sgrMouse ? NotAKey : OtherKey};
}

KeyDecoder::Step KeyDecoder::DecodeHighByte(std::string_view rest, bool expired) const {
    if (utf8_) return DecodeUtf8Key(rest, expired);
    return {1, MetaKey(static_cast<unsigned char>(rest.front()))};
}

KeyDecoder::Step KeyDecoder::DecodeUtf8Key(std::string_view rest, bool expired) const {
    const auto lead = static_cast<unsigned char>(rest.front());
    const Utf8Character decoded = DecodeUtf8(rest);
    switch (decoded.outcome) {
        case Utf8Character::Outcome::Incomplete:
            return expired ? Step{1, MetaKey(lead)} : Step{};
        case Utf8Character::Outcome::Malformed:
            return {1, MetaKey(lead)};
        case Utf8Character::Outcome::Decoded:
            break;
    }
    const auto byte = UnicodeToCp437(decoded.character);
    return {decoded.length, byte ? CharacterKey(*byte) : OtherKey};
}

}  // namespace vellumark
