#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output/text_form.h"

namespace vellumark {

constexpr char SeparatorMark = '\xFE';  // on paper: deleted once, a separator follows
constexpr char HyphenMark = '\xF9';     // on paper: a hyphen

// A text ends a sentence when its first "." or its first "?" is its last or last but
// one character. An empty text and every one-character text end a sentence.
bool EndsSentence(std::string_view text);

// A body record's text made ready for paper: the first 0xFE deleted, every 0xF9 a "-".
struct PaperText {
    std::string text;
    bool heldSeparatorMark = false;
};
PaperText PreparePaperText(std::string_view text);

// How a body record is laid out: its text or nothing, then a number of empty lines, and
// what it adds to the count of lines on the sheet (printing only).
struct RecordLayout {
    bool writesText = false;
    int emptyLinesAfter = 0;
    int countedLines = 1;
};
// On paper, for the text after PreparePaperText.
RecordLayout PaperLayout(std::int16_t code, std::string_view text);
// In the save file, for the text as it stands.
RecordLayout SaveFileLayout(std::int16_t code, std::string_view text);

// Writes `text` (when the layout writes it) and the empty lines after it; false at the
// first line refused.
bool WriteRecordLines(LineOutput& output, std::string_view text, const RecordLayout& layout);

// The title or the first record of a section: its text unchanged, then an empty line.
bool WriteWithEmptyLine(LineOutput& output, std::string_view text);

// An empty line, 76 hyphens, an empty line.
bool WriteSeparatorBlock(LineOutput& output);

}  // namespace vellumark
