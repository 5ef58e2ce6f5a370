#include "source_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "console/code_page_437.h"

namespace vellumark {
namespace {

// One character decoded from UTF-8 and the number of bytes it took, or nothing for a
// malformed sequence.
struct Decoded {
    char32_t character;
    std::size_t length;
};

std::optional<Decoded> DecodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return Decoded{value, length};
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string CharacterName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c < 32 || c == 127) return code;
    std::string text = "'";
    AppendUtf8(text, c);
    return text + "' (" + code + ")";
}

}  // namespace

std::string Diagnostic::Text() const {
    std::string text = place.file;
    if (place.line > 0) text += ":" + std::to_string(place.line);
    return text + ": " + message;
}

SourceError::SourceError(Diagnostic diagnostic)
    : std::runtime_error(diagnostic.Text()), diagnostic_(std::move(diagnostic)) {}

void Fail(const SourcePlace& place, const std::string& message) {
    throw SourceError(Diagnostic{place, message});
}

std::vector<std::string> SplitLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string ReadSourceFile(const std::filesystem::path& path, const SourcePlace& place) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Fail(place, "cannot find the file " + path.string());
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) Fail(place, "cannot read the file " + path.string());
    return text.str();
}

std::string Utf8ToCp437(std::string_view utf8, const SourcePlace& place, TextUse use) {
    std::string bytes;
    int column = 1;
    for (std::size_t at = 0; at < utf8.size(); ++column) {
        const auto decoded = DecodeUtf8(utf8, at);
        if (!decoded) {
            Fail(place, "column " + std::to_string(column) + ": the text is not valid UTF-8");
        }
        const char32_t c = decoded->character;
        const auto byte = UnicodeToCp437(c);
        if (c == U'\t') {
            Fail(place,
                 "column " + std::to_string(column) + ": a tab character; indent with blanks");
        }
        if (!byte && (c < 32 || c == 127)) {
            Fail(place, "column " + std::to_string(column) + ": the control character " +
                            CharacterName(c) + " cannot stand in a text");
        }
        if (!byte) {
            Fail(place, "column " + std::to_string(column) + ": the character " + CharacterName(c) +
                            " is not in code page 437");
        }
        if (use == TextUse::SettingsLine && (*byte == 10 || *byte == 13 || *byte == 26)) {
            Fail(place, "column " + std::to_string(column) + ": the character " + CharacterName(c) +
                            " (code " + std::to_string(*byte) +
                            ") cannot stand in MENU.DAT, where it would end the line");
        }
        bytes += static_cast<char>(*byte);
        at += decoded->length;
    }
    return bytes;
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string text;
    for (const char byte : cp437) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string_view UnquoteValue(std::string_view value) {
    value = TrimBlanks(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string QuoteValue(std::string_view value) {
    if (UnquoteValue(value) == value) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

}  // namespace vellumark
