#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/mouse_event.h"

namespace vellumark {

// What one key press stands for in the reader's keyboard codes: a character code, an
// extended key (delivered as 0 and then its scan code), or nothing at all (terminal
// reports such as focus changes and mouse events are not keys).
struct KeyValue {
    enum class Kind : std::uint8_t { Character, Extended, None };
    Kind kind = Kind::None;
    std::uint8_t code = 0;
    bool operator==(const KeyValue&) const = default;
};

constexpr KeyValue CharacterKey(std::uint8_t code) {
    return {KeyValue::Kind::Character, code};
}
constexpr KeyValue ExtendedKey(std::uint8_t scanCode) {
    return {KeyValue::Kind::Extended, scanCode};
}
constexpr KeyValue NotAKey{KeyValue::Kind::None, 0};
constexpr KeyValue OtherKey = ExtendedKey(0);

// The scan code of Alt with a letter (either case) or a digit on a US keyboard.
std::optional<std::uint8_t> AltScanCode(char character);

// One byte sequence a terminal sends for a key.
struct KeySequence {
    std::string bytes;
    KeyValue key;
};

// Gives the terminfo string of a key capability ("kf1", "knp" ...), empty when the
// terminal has none.
using TerminfoLookup = std::function<std::string(std::string_view capability)>;

// Every key sequence the reader knows: the terminal's own terminfo strings and the
// sequences common terminals send. Where both name the same bytes, terminfo wins.
std::vector<KeySequence> KeySequences(const TerminfoLookup& terminfo);

// Turns the bytes a terminal delivers into key bytes and mouse actions. Bytes that may
// still be the start of a longer key or report (an Esc, a partial escape sequence or
// UTF-8 character) wait for more bytes until the caller declares them expired (no
// further byte within the Esc delay). Mouse reports, in the SGR form (CSI < b ; x ; y M
// or m) and the older X10 form (CSI M and three bytes), are never keys: a truncated or
// malformed one is dropped whole.
class KeyDecoder {
  public:
    KeyDecoder(const std::vector<KeySequence>& sequences, bool utf8);

    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    // Moves every complete key and mouse action to `events`; when `expired`, the
    // waiting tail is decoded as it stands.
    void Decode(std::deque<InputEvent>& events, bool expired);
    // The same for a reader of keys only: mouse actions are dropped.
    void Decode(std::deque<std::uint8_t>& keys, bool expired);
    bool HasPartial() const { return !buffer_.empty(); }
    void Clear() {
        buffer_.clear();
        pressed_.reset();
    }

  private:
    // One report as the terminal codes it: the button number with its modifier, motion
    // and wheel bits, and the cell.
    struct MouseReport {
        int button = 0;
        int column = 0;
        int row = 0;
        bool release = false;
    };
    struct Cell {
        int column;
        int row;
        bool operator==(const Cell&) const = default;
    };
    struct Step {
        Step() = default;
        Step(std::size_t consumed, KeyValue key) : consumed(consumed), key(key) {}
        std::size_t consumed = 0;  // 0: incomplete, wait for more bytes
        KeyValue key;
        std::optional<MouseReport> mouse;
    };
    std::optional<MouseEvent> Interpret(const MouseReport& report);
    Step DecodeOne(std::string_view rest, bool expired) const;
    Step DecodeEscape(std::string_view rest, bool expired) const;
    std::optional<Step> DecodeControlSequence(std::string_view rest, bool expired) const;
    static Step DecodeSgrMouse(std::string_view rest, bool expired);
    static Step DecodeX10Mouse(std::string_view rest, bool expired);
    Step DecodeHighByte(std::string_view rest, bool expired) const;
    Step DecodeUtf8Key(std::string_view rest, bool expired) const;

    std::map<std::string, KeyValue, std::less<>> sequences_;
    std::size_t longest_ = 0;
    std::string buffer_;
    bool utf8_;
    std::optional<Cell> pressed_;  // where the left button went down, until it comes up
};

}  // namespace vellumark
