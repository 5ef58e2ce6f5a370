#pragma once

#include <string>
#include <vector>

#include "test_collection.h"
#include "viewer/viewer.h"
#include "viewer_test_support.h"

namespace vellumark::testing {

constexpr int BarHighlightAttribute = 15 + 16 * 5;
constexpr int BlinkingHotKeyAttribute = (4 + 128 + 16 * 7) % 256;

// A reader with the viewer colours, a viewer frame of '.' cells and a capturing printer.
// It prints and saves in the DOS form, whose bytes show the line rules most plainly.
struct OutputFixture {
    OutputFixture() {
        test.reader.textForm = TextForm::Dos;
        UseViewerColours(test.reader.settings);
        test.reader.settings.BarHighlightColours = {15, 5};
        test.reader.settings.ItemCount = 3;
        test.reader.settings.SaveFileName = "SAVE.TXT";
        FillFrame(test.console());
    }

    // Opens document 1 in the viewer and presses the keys; true when the viewer was
    // left before they ran out.
    bool View(const std::string& keys) {
        // A run whose keys ran out inside a dialog left CancelFlag as the dialog set it.
        test.reader.CancelFlag = 0;
        test.terminal.Type(keys);
        try {
            ViewDocument(test.reader, 1);
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }
    void Write(const std::vector<DocumentLine>& lines, int hasSections = 0,
               const std::string& title = "Title") {
        WriteDocument(test.reader.directory, 1, title, lines, hasSections);
    }

    std::string TextAt(int column, int row, int length) const {
        return test.TextAt(column, row, length);
    }
    int AttributeAt(int column, int row) const { return test.AttributeAt(column, row); }
    std::string PageNumber() const {
        const std::string text = test.TextAt(60, 2, 19);
        return text.substr(text.find_first_not_of(' '));
    }
    // The text of the first row of the page shown, up to the frame.
    std::string FirstRow() const {
        int length = 0;
        while (test.AttributeAt(3 + length, 4) != attr::Frame) ++length;
        return test.TextAt(3, 4, length);
    }
    const ViewerState& viewer() const { return test.reader.viewer; }
    CapturingPrinter& printer() { return test.printer; }
    RecordingToneDevice& tones() { return test.tones; }

    TestReader test;
};

// A drop-down menu as it opens: its word redrawn in line 2, its box (4 rows high) with
// the choices two columns in, choice 1 highlighted and its hint on line 24.
struct ShownMenu {
    std::string word;
    int wordColumn;
    int column;
    int row;
    int width;
    std::string first;
    std::string second;
    std::string hint;
};

inline void ExpectMenuShown(const OutputFixture& f, const ShownMenu& m) {
    const Console& console = f.test.reader.console;
    const int wordLength = static_cast<int>(m.word.size());
    EXPECT_EQ(f.TextAt(m.wordColumn, 2, wordLength), m.word);
    EXPECT_EQ(f.AttributeAt(m.wordColumn, 2), BarHighlightAttribute);
    EXPECT_EQ(f.AttributeAt(m.wordColumn + wordLength - 1, 2), BarHighlightAttribute);
    EXPECT_EQ(console.CharAt(m.column + 1, m.row), 218);
    EXPECT_EQ(console.CharAt(m.column + m.width - 2, m.row + 3), 217);
    EXPECT_EQ(f.AttributeAt(m.column, m.row + 1), attr::Bar);
    EXPECT_EQ(f.AttributeAt(m.column + m.width - 1, m.row + 1), attr::Bar);
    const int choiceLength = static_cast<int>(m.first.size());
    EXPECT_EQ(f.TextAt(m.column + 2, m.row + 1, choiceLength), m.first);
    EXPECT_EQ(f.TextAt(m.column + 2, m.row + 2, static_cast<int>(m.second.size())), m.second);
    EXPECT_EQ(f.AttributeAt(m.column + 2, m.row + 1), BarHighlightAttribute);
    EXPECT_EQ(f.AttributeAt(m.column + 1 + choiceLength, m.row + 1), BarHighlightAttribute);
    EXPECT_EQ(f.AttributeAt(m.column + 2, m.row + 2), attr::Bar);
    EXPECT_EQ(f.TextAt(1, 24, 80), PadTo(m.hint, 80));
    EXPECT_EQ(f.AttributeAt(80, 24), attr::HotKey);
}

// Seven pages of two records in three sections (pages 1-2, 3-4, 5-7); page k holds
// "page k" and "end k".
inline std::vector<DocumentLine> SectionedPages() {
    const std::vector<std::int16_t> ends = {40, 50, 40, 70, 60, 80, 90};
    std::vector<DocumentLine> lines;
    for (std::size_t k = 1; k <= ends.size(); ++k) {
        lines.push_back({"page " + std::to_string(k), 20});
        lines.push_back({"end " + std::to_string(k), ends[k - 1]});
    }
    return lines;
}

// The bytes of output lines, each ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

inline const std::string Dashes(76, '-');

// One record of a document with what it gives on paper (printing all pages) and in the
// save file.
struct LineCase {
    DocumentLine line;
    std::vector<std::string> onPaper;
    std::vector<std::string> inFile;
};

// Every kind of line that printing and saving treat apart, 0xFE and 0xF9 among them.
// clang-format off
inline const std::vector<LineCase> EveryKindOfLine = {
    {{"zero", 0},            {"zero"},              {"zero"}},
    {{"ten", 10},            {"ten", ""},           {"ten", ""}},
    {{"fifteen", 15},        {},                    {}},
    {{"twenty", 20},         {"twenty"},            {"twenty"}},
    {{"twenty-five", 25},    {"twenty-five"},       {"twenty-five"}},
    {{"thirty", 30},         {"thirty", ""},        {"thirty", ""}},
    {{"thirty-five", 35},    {"thirty-five", ""},   {"thirty-five", ""}},
    {{"Ends here.", 40},     {"Ends here.", ""},    {"Ends here.", ""}},
    {{"Mid. stop.", 60},     {"Mid. stop."},        {"Mid. stop."}},  // only the first "." counts
    {{"Ask?", 99},           {"Ask?", ""},          {"Ask?"}},        // no empty line in the file
    {{"Ask? again", 99},     {"Ask? again"},        {"Ask? again"}},
    {{"x", 80},              {"x", ""},             {"x", ""}},
    {{"", 90},               {"", ""},              {"", ""}},
    {{"twelve", 12},         {},                    {}},
    {{"negative", -5},       {},                    {}},
    {{"a\xFE" "b\xFE" "c", 20}, {"ab\xFE" "c", "", Dashes, ""}, {"a\xFE" "b\xFE" "c", ""}},
    {{"\xFE", 15},           {"", Dashes, ""},       {""}},
    {{"dash\xF9" "ed\xF9", 20}, {"dash-ed-"},        {"dash\xF9" "ed\xF9"}},
    {{"end.", 50},           {"end.", ""},          {"end.", ""}},
};
// clang-format on

// Lines of glyphs that are control codes in ASCII, or not ASCII, in each kind of line:
// the line rules are the same in every text form.
inline const std::vector<DocumentLine> GlyphLines = {
    {"\xDA\xC4\xBF", 20},
    {"\xB3 \x1B\x18\x19\x1A \xB3", 10},
    {"Ends.\x0D", 40},  // a sentence that ends with a glyph
    {"\x0A\x0C\x7F", 15},
    {"a\xFE"
     "b\xF9",
     0},
};

inline std::vector<DocumentLine> DocumentOf(const std::vector<LineCase>& cases) {
    std::vector<DocumentLine> lines;
    for (const LineCase& c : cases) lines.push_back(c.line);
    return lines;
}

// The title and the lines of the cases, on paper or in the file.
inline std::string OutputOf(const std::vector<LineCase>& cases,
                            std::vector<std::string> LineCase::*output) {
    std::string bytes = Lines({"Title", ""});
    for (const LineCase& c : cases) bytes += Lines(c.*output);
    return bytes;
}

}  // namespace vellumark::testing
