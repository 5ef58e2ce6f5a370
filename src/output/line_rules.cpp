/*
 * Works out from a record's code and text which lines it takes on paper or in the save file, and
 * writes them to a LineOutput. The layout functions only calculate; WriteRecordLines carries their
 * result out. For paper, PreparePaperText has to run first, because the layout looks at the end of
 * the text as it will be printed. The writers stop at the first refused line and do not take back
 * those before it.
 */
#include "output/line_rules.h"

#include <algorithm>

namespace vellumark {
namespace {

// The 1-based position of the first `c` in `text`, 0 when it does not occur.
int PositionOf(std::string_view text, char c) {
    const std::size_t at = text.find(c);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// A position of 0, for a character not found, also matches when length is 0 or 1; that is how such
// short texts come to end a sentence.
bool IsLastOrLastButOne(int position, int length) {
    return position == length || position == length - 1;
}

// The codes that write their text and one empty line after it.
bool IsTwoRowCode(std::int16_t code) {
    return code == 10 || code == 30 || code == 35;
}
bool IsOneRowCode(std::int16_t code) {
    return code == 0 || code == 20 || code == 25;
}

}  // namespace

bool EndsSentence(std::string_view text) {
    // Only the first of each mark counts: "Yes. No." has its first "." at 4 of 8 and does not end
    // a sentence, while a stop followed by a closing quote does.
    const int length = static_cast<int>(text.size());
    return IsLastOrLastButOne(PositionOf(text, '.'), length) ||
           IsLastOrLastButOne(PositionOf(text, '?'), length);
}

PaperText PreparePaperText(std::string_view text) {
    PaperText paper{std::string(text), false};
    const std::size_t mark = paper.text.find(SeparatorMark);
    if (mark != std::string::npos) {
        paper.text.erase(mark, 1);
        paper.heldSeparatorMark = true;
    }
    std::replace(paper.text.begin(), paper.text.end(), HyphenMark, '-');
    return paper;
}

// Code 35 is caught by the two-row test, so the sentence rule starts at 36. Codes up to 35 in
// neither list write no text but still count one line.
RecordLayout PaperLayout(std::int16_t code, std::string_view text) {
    if (IsOneRowCode(code)) return {true, 0, 1};
    if (IsTwoRowCode(code)) return {true, 1, 2};
    if (code > 35) return {true, EndsSentence(text) ? 1 : 0, 1};
    return {false, 0, 1};
}

RecordLayout SaveFileLayout(std::int16_t code, std::string_view text) {
    RecordLayout layout{false, 0, 0};
    if (IsOneRowCode(code)) {
        layout.writesText = true;
    } else if (IsTwoRowCode(code)) {
        layout = {true, 1, 0};
    } else if (code > 35) {
        // The sentence rule holds for codes 36 to 94; from 95 on the text is written without that
        // empty line.
        layout = {true, code < 95 && EndsSentence(text) ? 1 : 0, 0};
    }
    // Added on top for any code, even one whose text is not written. Code 40 with "Done." and the
    // mark after it gets two empty lines: the stop is last but one, and the mark adds its own.
    if (text.find(SeparatorMark) != std::string_view::npos) ++layout.emptyLinesAfter;
    return layout;
}

bool WriteRecordLines(LineOutput& output, std::string_view text, const RecordLayout& layout) {
    if (layout.writesText && !output.WriteLine(text)) return false;
    for (int line = 0; line < layout.emptyLinesAfter; ++line) {
        if (!output.WriteLine("")) return false;
    }
    return true;
}

bool WriteWithEmptyLine(LineOutput& output, std::string_view text) {
    return output.WriteLine(text) && output.WriteLine("");
}

bool WriteSeparatorBlock(LineOutput& output) {
    return output.WriteLine("") && output.WriteLine(std::string(76, '-')) && output.WriteLine("");
}

}  // namespace vellumark
