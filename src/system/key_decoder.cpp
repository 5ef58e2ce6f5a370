#include "system/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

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

bool IsParameterByte(char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

bool IsFinalByte(char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// The three numbers of an SGR mouse report ("0;12;5"), or nothing when the text is not
// exactly three decimal numbers of at most five digits.
std::optional<std::array<int, 3>> ReportNumbers(std::string_view text) {
    constexpr std::size_t mostDigits = 5;
    std::array<int, 3> numbers{};
    for (std::size_t field = 0; field < numbers.size(); ++field) {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view digits = text.substr(0, end);
        if (digits.empty() || digits.size() > mostDigits) return std::nullopt;
        for (char digit : digits) {
            if (digit < '0' || digit > '9') return std::nullopt;
            numbers[field] = numbers[field] * 10 + (digit - '0');
        }
        const bool last = field + 1 == numbers.size();
        if (last != (end == text.size())) return std::nullopt;
        text.remove_prefix(last ? end : end + 1);
    }
    return numbers;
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

void KeyDecoder::Decode(std::deque<InputEvent>& events, bool expired) {
    std::size_t position = 0;
    while (position < buffer_.size()) {
        const Step step = DecodeOne(std::string_view(buffer_).substr(position), expired);
        if (step.consumed == 0) break;
        position += step.consumed;
        if (step.mouse) {
            if (const auto action = Interpret(*step.mouse)) events.emplace_back(*action);
        } else if (step.key.kind == KeyValue::Kind::Character) {
            events.emplace_back(step.key.code);
        } else if (step.key.kind == KeyValue::Kind::Extended) {
            events.emplace_back(std::uint8_t{0});
            events.emplace_back(step.key.code);
        }
    }
    buffer_.erase(0, position);
}

void KeyDecoder::Decode(std::deque<std::uint8_t>& keys, bool expired) {
    std::deque<InputEvent> events;
    Decode(events, expired);
    for (const InputEvent& event : events) {
        if (const auto* byte = std::get_if<std::uint8_t>(&event)) keys.push_back(*byte);
    }
}

// A click is the left button pressed and released on one cell; the wheel reports each
// step as a press of button 4 (up) or 5 (down).
std::optional<MouseEvent> KeyDecoder::Interpret(const MouseReport& report) {
    constexpr int ButtonBits = 3;
    constexpr int ModifierBits = 4 | 8 | 16;  // Shift, Alt, Ctrl
    constexpr int MotionBit = 32;
    constexpr int WheelBit = 64;
    constexpr int ExtraButtonsBit = 128;  // buttons 8 to 11
    const Cell cell{report.column, report.row};
    const int button = report.button & ButtonBits;
    const bool plain = (report.button & (ModifierBits | MotionBit | ExtraButtonsBit)) == 0 &&
                       cell.column >= 1 && cell.row >= 1;
    if ((report.button & WheelBit) != 0) {
        if (!plain || report.release || button > 1) return std::nullopt;
        return MouseEvent{button == 0 ? MouseEvent::Kind::WheelUp : MouseEvent::Kind::WheelDown,
                          cell.column, cell.row};
    }
    const std::optional<Cell> pressed = std::exchange(pressed_, std::nullopt);
    if (!plain) return std::nullopt;
    if (!report.release) {
        if (button == 0) pressed_ = cell;
        return std::nullopt;
    }
    // A release names its button in the SGR form only; the X10 form says 3 for any.
    if (pressed != cell || (button != 0 && button != ButtonBits)) return std::nullopt;
    return MouseEvent{MouseEvent::Kind::Click, cell.column, cell.row};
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
    if (rest[1] == '[' && rest.size() >= 3) {
        if (rest[2] == 'M') return DecodeX10Mouse(rest, expired);
        if (rest[2] == '<') return DecodeSgrMouse(rest, expired);
    }
    std::size_t end = 2;
    while (end < rest.size() && IsParameterByte(rest[end])) ++end;
    const bool parameters = end > 2;
    if (end == rest.size()) {
        if (!expired) return Step{};
        return parameters ? std::optional(Step{end, OtherKey}) : std::nullopt;
    }
    if (!IsFinalByte(rest[end])) {
        return parameters ? std::optional(Step{end, OtherKey}) : std::nullopt;
    }
    return Step{end + 1, OtherKey};
}

// CSI < button ; column ; row, then M for a press or m for a release. Anything else
// that starts with CSI < is a broken report: it is dropped up to its final byte, or up
// to the first byte that cannot belong to it, which is then decoded afresh.
KeyDecoder::Step KeyDecoder::DecodeSgrMouse(std::string_view rest, bool expired) {
    constexpr std::size_t parametersStart = 3;
    std::size_t end = parametersStart;
    while (end < rest.size() && IsParameterByte(rest[end])) ++end;
    if (end == rest.size()) return expired ? Step{end, NotAKey} : Step{};
    if (!IsFinalByte(rest[end])) return {end, NotAKey};
    Step step{end + 1, NotAKey};
    const char final = rest[end];
    const auto numbers = ReportNumbers(rest.substr(parametersStart, end - parametersStart));
    if ((final == 'M' || final == 'm') && numbers) {
        step.mouse = MouseReport{(*numbers)[0], (*numbers)[1], (*numbers)[2], final == 'm'};
    }
    return step;
}

// CSI M and three bytes: 32 plus the button code, the column and the row. A report cut
// short is dropped when the Esc delay ends.
KeyDecoder::Step KeyDecoder::DecodeX10Mouse(std::string_view rest, bool expired) {
    constexpr std::size_t length = 6;
    if (rest.size() < length) return expired ? Step{rest.size(), NotAKey} : Step{};
    const auto value = [&rest](std::size_t at) {
        return static_cast<unsigned char>(rest[at]) - 32;
    };
    Step step{length, NotAKey};
    step.mouse = MouseReport{value(3), value(4), value(5), (value(3) & 0x43) == 3};
    return step;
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
