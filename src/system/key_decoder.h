#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Turns the bytes a terminal delivers into key bytes. Bytes that may still be the start
// of a longer key (an Esc, a partial escape sequence or UTF-8 character) wait for more
// bytes until the caller declares them expired (no further byte within the Esc delay).
class KeyDecoder {
  public:
    KeyDecoder(const std::vector<KeySequence>& sequences, bool utf8);

    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    // Moves every complete key to `keys`; when `expired`, the waiting tail is decoded
    // as it stands.
    void Decode(std::deque<std::uint8_t>& keys, bool expired);
    bool HasPartial() const { return !buffer_.empty(); }
    void Clear() { buffer_.clear(); }

  private:
    struct Step {
        std::size_t consumed = 0;  // 0: incomplete, wait for more bytes
        KeyValue key;
    };
    Step DecodeOne(std::string_view rest, bool expired) const;
    Step DecodeEscape(std::string_view rest, bool expired) const;
    std::optional<Step> DecodeControlSequence(std::string_view rest, bool expired) const;
    Step DecodeHighByte(std::string_view rest, bool expired) const;
    Step DecodeUtf8Key(std::string_view rest, bool expired) const;

    std::map<std::string, KeyValue, std::less<>> sequences_;
    std::size_t longest_ = 0;
    std::string buffer_;
    bool utf8_;
};

}  // namespace vellumark
