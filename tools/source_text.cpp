/*
 * Turns the raw text of source files into lines, values and code page 437 bytes, and carries the
 * errors found on the way. A failing check calls Fail, which throws one Diagnostic as a
 * SourceError; an ErrorCollector keeps such errors from separate steps and later throws them as
 * one. TrimBlanks and UnquoteValue return views into the text they are given, so that text must
 * outlive the result.
 */
#include "source_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "text/code_page_437.h"
#include "text/utf8.h"

namespace vellumark {
namespace {

std::string CharacterName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // A control character would spoil the message if printed, so it is named by its code alone;
    // others read like 'A' (U+0041).
    if (c < 32 || c == 127) return code;
    std::string text = "'";
    AppendUtf8(text, c);
    return text + "' (" + code + ")";
}

}  // namespace

std::string Diagnostic::Text() const {
    std::string text = place.file;
    if (place.line > 0) text.append(":").append(std::to_string(place.line));
    return text.append(": ").append(message);
}

SourceError::SourceError(Diagnostic diagnostic)
    : SourceError(std::vector<Diagnostic>{std::move(diagnostic)}) {}

// The base class is initialised before the member, so front() is read before the vector is moved
// from. The list must not be empty.
SourceError::SourceError(std::vector<Diagnostic> diagnostics)
    : std::runtime_error(diagnostics.front().Text()), diagnostics_(std::move(diagnostics)) {}

void ErrorCollector::Keep(const SourceError& error) {
    for (const Diagnostic& diagnostic : error.diagnostics()) {
        errors_.push_back(diagnostic);
        // Tested after each push, so the list never grows past Limit even when one error brings
        // several diagnostics. Run calls this from its handler, so the throw leaves Run.
        if (errors_.size() == Limit) throw SourceError(errors_);
    }
}

void ErrorCollector::ThrowIfAny() const {
    if (!errors_.empty()) throw SourceError(errors_);
}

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
        // A text that ends in a line end leaves nothing for another round: "a\n" gives one line,
        // and "a\n\n" gives "a" and an empty one.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string ReadSourceFile(const std::filesystem::path& path, const SourcePlace& place) {
    std::error_code error;
    // The overload with an error code returns false instead of throwing, so a missing file, like a
    // folder, becomes an error at `place`.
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
    // Counts characters while `at` counts bytes, so the column in a message is right after
    // multi-byte characters too.
    int column = 1;
    for (std::size_t at = 0; at < utf8.size(); ++column) {
        const Utf8Character decoded = DecodeUtf8(utf8.substr(at));
        if (decoded.outcome != Utf8Character::Outcome::Decoded) {
            Fail(place, "column " + std::to_string(column) + ": the text is not valid UTF-8");
        }
        const char32_t c = decoded.character;
        const auto byte = UnicodeToCp437(c);
        // Tested ahead of the control characters, so that a tab gets its own advice.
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
        // Looks at the converted byte, not the character: the right arrow, U+2192, is printable
        // but has code 26.
        if (use == TextUse::SettingsLine && (*byte == 10 || *byte == 13 || *byte == 26)) {
            Fail(place, "column " + std::to_string(column) + ": the character " + CharacterName(c) +
                            " (code " + std::to_string(*byte) +
                            ") cannot stand in MENU.DAT, where it would end the line");
        }
        bytes += static_cast<char>(*byte);
        at += decoded.length;
    }
    return bytes;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // A character other than a blank exists by now, so this search succeeds. For " a b " first is
    // 1, last is 3 and the length is 3.
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string_view UnquoteValue(std::string_view value) {
    value = TrimBlanks(value);
    // The size test keeps a lone quote mark from counting as both ends. Just one pair is removed,
    // so inner quotes stay.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string QuoteValue(std::string_view value) {
    // Asks UnquoteValue itself, so the two cannot disagree: a value already in quotes gets a
    // second pair, and reading takes only that one off.
    if (UnquoteValue(value) == value) return std::string(value);
    return std::string("\"").append(value).append("\"");
}

}  // namespace vellumark
