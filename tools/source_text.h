#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vellumark {

// A place in a collection's source: a file (named relative to the source folder) and
// a 1-based line, 0 when the message is about the whole file.
struct SourcePlace {
    std::string file;
    int line = 0;
};

// An error or a warning about the source, with its place.
struct Diagnostic {
    SourcePlace place;
    std::string message;

    // "file:line: message", or "file: message" without a line.
    std::string Text() const;
};

// Thrown for source that cannot be compiled, with every error found (at least one);
// nothing is written after it.
class SourceError : public std::runtime_error {
  public:
    explicit SourceError(Diagnostic diagnostic);
    explicit SourceError(std::vector<Diagnostic> diagnostics);
    // The first error.
    const Diagnostic& diagnostic() const { return diagnostics_.front(); }
    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

  private:
    std::vector<Diagnostic> diagnostics_;
};

[[noreturn]] void Fail(const SourcePlace& place, const std::string& message);

// Gathers the errors of independent steps (the lines of a file, the files of a source
// folder), so that one compile reports all of them, as a compiler does, up to Limit.
class ErrorCollector {
  public:
    static constexpr std::size_t Limit = 20;

    // Runs `step`; the errors it throws are kept and the compile goes on, until Limit
    // errors make it give up at once.
    template <typename Step>
    void Run(Step&& step) {
        try {
            step();
        } catch (const SourceError& error) {
            Keep(error);
        }
    }
    // Throws the errors kept, if any.
    void ThrowIfAny() const;

  private:
    void Keep(const SourceError& error);
    std::vector<Diagnostic> errors_;
};

// The lines of a UTF-8 text file: a leading byte order mark is dropped, lines end at
// LF with an optional CR before it, and a last line without a line end still counts.
std::vector<std::string> SplitLines(std::string_view text);

// Reads a whole file; a missing or unreadable file is an error at `place`.
std::string ReadSourceFile(const std::filesystem::path& path, const SourcePlace& place);

// Which characters a converted text may hold.
enum class TextUse {
    DocumentLine,  // any code page 437 character, the glyphs of 1..31 included
    SettingsLine,  // not the glyphs of 10, 13 and 26, which end a MENU.DAT line or file
};

// The code page 437 bytes of a UTF-8 text. A character the code page lacks, a
// control character or bad UTF-8 is an error naming the place and the column.
std::string Utf8ToCp437(std::string_view utf8, const SourcePlace& place, TextUse use);

// Blanks and tabs removed at both ends.
std::string_view TrimBlanks(std::string_view text);

// A settings or item value: trimmed, and when it then starts and ends with a double
// quote, the text between the two quotes exactly as it stands.
std::string_view UnquoteValue(std::string_view value);
// The inverse: the value itself, or the value in double quotes when UnquoteValue would
// not give it back unchanged (leading or trailing blanks, surrounding quotes).
std::string QuoteValue(std::string_view value);

}  // namespace vellumark
