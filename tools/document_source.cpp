/*
 * Turns the text form of a document into rows with line codes and then into fixed-size records,
 * and turns such records back into text. A page end is not a row of its own but a code on the
 * page's last row, so DocumentReader keeps rows pending and lets "@page" and "@section" change the
 * code of the latest one. DocumentFileBytes writes two header records, the sections flag and the
 * title with the page count, before the rows. DocumentSourceText goes the other way through the
 * same table of markers and derives the header values again, to find where the file differs from
 * what a compile would give.
 */
#include "document_source.h"

#include <algorithm>
#include <array>

#include "data/document.h"
#include "settings_source.h"
#include "text/code_page_437.h"

namespace vellumark {
namespace {

// A line marker: the characters that start a line of this kind, its LineCode, and the
// page-end and section-end codes it takes before "@page" and "@section" (0: the kind
// cannot end a page).
struct LineKind {
    std::string_view marker;
    std::int16_t code;
    std::int16_t pageEnd;
    std::int16_t sectionEnd;
};

// Longer markers first, so that "==" is not read as "=".
constexpr std::array<LineKind, 8> Kinds{{
    {"==", 10, 80, 90},
    {"=", 0, 80, 90},
    {"!!", 35, 60, 70},
    {"!", 25, 60, 70},
    {"||", 30, 40, 50},
    {"|", 20, 40, 50},
    {"~", 15, 0, 0},
    {".", 99, 0, 0},
}};

// Has the codes of "|", so a plain line and a "|" line make the same row. It stays out of Kinds
// because an empty marker would match a line that starts with a blank and take that blank away.
constexpr LineKind BodyKind{"", 20, 40, 50};

// The codes of "==", "||" and "!!", which count as two rows on the page. Once such a row ends a
// page its code is 80, 40 or 60 (90, 50 or 70 for a section), and it counts as one.
bool TakesExtraRow(std::int16_t code) {
    return code == 10 || code == 30 || code == 35;
}

// The kind a line's marker gives it, and the text after the marker and its one blank.
// A line without a marker is a body line holding the whole line.
std::pair<LineKind, std::string_view> SplitMarker(std::string_view line) {
    for (const LineKind& kind : Kinds) {
        if (line == kind.marker) return {kind, {}};
        // The marker needs a blank after it, so "...and so on" stays a body line. Just one blank
        // is taken: "=  Title" keeps the second as part of its text.
        if (line.starts_with(kind.marker) && line.size() > kind.marker.size() &&
            line[kind.marker.size()] == ' ') {
            return {kind, line.substr(kind.marker.size() + 1)};
        }
    }
    return {BodyKind, line};
}

// A row while the file is read: whether it may still take a page end.
struct PendingRow {
    DocumentRow row;
    // Kept beside the row because EndPage needs the page-end codes of the marker the line was
    // written with.
    LineKind kind;
    bool ended = false;
};

class DocumentReader {
  public:
    explicit DocumentReader(const std::string& fileName) : fileName_(fileName) {}

    DocumentSource Read(const std::vector<std::string>& lines) {
        ErrorCollector errors;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            errors.Run([&] { ReadLine(lines[i], static_cast<int>(i) + 1); });
        }
        errors.ThrowIfAny();
        if (rows_.empty()) Fail({fileName_, 0}, "the document has no lines");
        // A source need not close its last page; the end of the file does it. Blank lines still
        // waiting in `blankLines_` are dropped here, and the rows are moved out afterwards because
        // EndPage still changes the last code.
        if (!rows_.back().ended) EndPage(false, rows_.back().row.line, true);
        for (auto& pending : rows_) document_.rows.push_back(std::move(pending.row));
        WarnTallPages();
        return std::move(document_);
    }

  private:
    void ReadLine(std::string_view line, int number) {
        const SourcePlace place{fileName_, number};
        if (line.starts_with("@#")) return;
        if (line.starts_with('@')) return ReadDirective(line, place);
        // Only a line with no characters is blank in this sense; a line of spaces becomes a body
        // row that holds them.
        if (line.empty()) {
            // Blank lines before the first line and after the last are not rows.
            if (!rows_.empty()) blankLines_.push_back(number);
            return;
        }
        const auto [kind, text] = SplitMarker(line);
        AddRow(kind, text, place);
    }

    void ReadDirective(std::string_view line, const SourcePlace& place) {
        // Without a blank in the line, `find` gives npos and the count npos - 1 is cut to the rest
        // of the line: "@page" gives "page". In "@title A B" the blank is at 6, so the word is the
        // 5 characters of "title".
        const std::string_view word = line.substr(1, line.find(' ') - 1);
        const std::string_view rest =
            word.size() + 1 < line.size() ? line.substr(word.size() + 2) : std::string_view{};
        if (word == "page" || word == "section") {
            if (!TrimBlanks(rest).empty())
                Fail(place, "@" + std::string(word) + " stands alone on its line");
            // Waiting blank lines belong to the page that ends here, so they must become rows
            // first; the last of them then carries the page-end code.
            FlushBlankLines();
            return EndPage(word == "section", place.line, false);
        }
        if (word == "title" || word == "sections") {
            if (!rows_.empty())
                Fail(place, "@" + std::string(word) + " comes before the document's first line");
            return word == "title" ? ReadTitle(rest, place) : ReadSections(rest, place);
        }
        // A code without a marker is written as a number: "@12 odd" is a row of code 12. Its kind
        // has no page-end codes, so "@page" cannot follow it.
        if (const auto code = ParseNumber(word, -32768, 32767)) {
            return AddRow(LineKind{"", static_cast<std::int16_t>(*code), 0, 0}, rest, place, true);
        }
        Fail(place, "unknown directive \"@" + std::string(word) +
                        "\"; a line that starts with @ is written \"| @...\"");
    }

    void ReadTitle(std::string_view rest, const SourcePlace& place) {
        if (document_.title) Fail(place, "the document has two titles");
        std::string title = Utf8ToCp437(rest, place, TextUse::DocumentLine);
        CheckLength(title, place);
        // "@title" alone sets an empty title, which counts as given: the name from the item list
        // does not replace it.
        document_.title = std::move(title);
    }

    void ReadSections(std::string_view rest, const SourcePlace& place) {
        if (document_.sectionsOverride) Fail(place, "@sections is given twice");
        const std::string_view value = TrimBlanks(rest);
        auto flag = ParseFlagValue(value, 32767);
        // Takes flags other than yes and no, which DocumentSourceText writes as plain numbers, so
        // that they survive a round trip.
        if (!flag) flag = ParseNumber(value, -32768, 32767);
        if (!flag) Fail(place, "@sections is yes or no");
        document_.sectionsOverride = static_cast<std::int16_t>(*flag);
    }

    void CheckLength(const std::string& text, const SourcePlace& place) {
        if (text.size() > static_cast<std::size_t>(MaxLineLength)) {
            Fail(place, "the line has " + std::to_string(text.size()) +
                            " characters; a document line holds at most 76");
        }
    }

    void AddRow(const LineKind& kind, std::string_view text, const SourcePlace& place,
                bool explicitCode = false) {
        FlushBlankLines();
        PendingRow pending{{Utf8ToCp437(text, place, TextUse::DocumentLine), kind.code, place.line},
                           kind};
        CheckLength(pending.row.text, place);
        // A row such as "@40 text" is a page end by its own code, so an "@page" after it is
        // refused.
        pending.ended = explicitCode && IsPageEnd(kind.code);
        rows_.push_back(std::move(pending));
    }

    void FlushBlankLines() {
        for (const int number : blankLines_) rows_.push_back({{"", 20, number}, BodyKind});
        blankLines_.clear();
    }

    // Turns the last row into the end of its page (and section); `atEnd` when the end
    // of the file does it.
    void EndPage(bool section, int line, bool atEnd) {
        const SourcePlace place{fileName_, line};
        const std::string what = section ? "@section" : "@page";
        if (rows_.empty()) Fail(place, what + " before the document's first line");
        PendingRow& last = rows_.back();
        // Two "@page" lines in a row fail here, but a blank line between them has become a row by
        // now and makes a page of one empty row.
        if (last.ended) Fail(place, what + " follows a page end: the page it would end is empty");
        if (last.kind.pageEnd == 0) {
            Fail(place, atEnd ? "the document's last line cannot end its last page; end the "
                                "page with a body, highlighted or title line and @page"
                              : "the line before " + what +
                                    " cannot end a page; only a body, highlighted or title "
                                    "line can");
        }
        // The page-end code replaces the line's own: "!! text" followed by "@page" goes from 35 to
        // 60, and followed by "@section" to 70.
        last.row.LineCode = section ? last.kind.sectionEnd : last.kind.pageEnd;
        last.ended = true;
    }

    void WarnTallPages() {
        int page = 1;
        int rows = 0;
        int overflowLine = 0;
        for (const DocumentRow& row : document_.rows) {
            rows += TakesExtraRow(row.LineCode) ? 2 : 1;
            // Keeps the first row that does not fit, while the warning waits for the page end to
            // give the full count. With 21 one-row lines it names the line of the 20th and says 21
            // rows. The last row is a page end by now, so the last page is checked too.
            if (rows > PageRows && overflowLine == 0) overflowLine = row.line;
            if (!IsPageEnd(row.LineCode)) continue;
            if (overflowLine != 0) {
                document_.warnings.push_back(
                    {{fileName_, overflowLine},
                     "page " + std::to_string(page) + " takes " + std::to_string(rows) +
                         " rows; the screen shows 19, so the rows from this line on are cut"});
            }
            ++page;
            rows = 0;
            overflowLine = 0;
        }
    }

    std::string fileName_;
    DocumentSource document_;
    std::vector<PendingRow> rows_;
    std::vector<int> blankLines_;
};

bool ReadsAsBody(std::string_view line) {
    return !line.starts_with('@') && SplitMarker(line).first.marker.empty();
}

// The kind a page-end code was made from: the one-row body, highlighted or title kind.
const LineKind* KindEndingWith(std::int16_t code) {
    // Code 40 stands in the table for both "||" and "|", as a page end does not keep which it was.
    // The one-row kind is chosen, so the text reads back to the same code.
    for (const LineKind& kind : Kinds) {
        if ((kind.pageEnd == code || kind.sectionEnd == code) && !TakesExtraRow(kind.code)) {
            return &kind;
        }
    }
    return nullptr;
}

// The source line of one row (not its page end), without blank handling at the ends.
std::string RowSourceLine(std::int16_t code, const std::string& text) {
    const LineKind* kind = nullptr;
    if (IsPageEnd(code)) {
        kind = KindEndingWith(code);
    } else {
        for (const LineKind& k : Kinds) {
            if (k.code == code) kind = &k;
        }
    }
    std::string line =
        kind == nullptr ? std::string("@").append(std::to_string(code)) : std::string(kind->marker);
    // Body text goes out bare when it would be read back as itself. Text such as "= x" or "@x"
    // gets the marker, "| = x", or it would turn into a title or a directive.
    if (kind != nullptr && kind->code == 20 && ReadsAsBody(text)) return text;
    if (!text.empty()) line.append(" ").append(text);
    return line;
}

}  // namespace

DocumentSource ParseDocumentSource(const std::vector<std::string>& lines,
                                   const std::string& fileName) {
    return DocumentReader(fileName).Read(lines);
}

std::int16_t HasSectionsOf(const DocumentSource& document) {
    if (document.sectionsOverride) return *document.sectionsOverride;
    const auto& rows = document.rows;
    // The last row is left out: a section end there closes the document and separates nothing, so
    // a document of one section gives 0. `end() - 1` needs at least one row, which both callers'
    // paths ensure by refusing a document without text rows.
    return std::any_of(rows.begin(), rows.end() - 1,
                       [](const DocumentRow& row) { return IsSectionEnd(row.LineCode); })
               ? 1
               : 0;
}

std::string DocumentFileBytes(const DocumentSource& document, std::string_view title) {
    const auto pages =
        std::count_if(document.rows.begin(), document.rows.end(),
                      [](const DocumentRow& row) { return IsPageEnd(row.LineCode); });
    // The header reuses the record form of a text line: the code field of the first record holds
    // the sections flag, that of the second the page count.
    std::string bytes = EncodeRecord("", HasSectionsOf(document));
    bytes += EncodeRecord(title, static_cast<std::int16_t>(pages));
    for (const DocumentRow& row : document.rows) bytes += EncodeRecord(row.text, row.LineCode);
    return bytes;
}

std::string DocumentSourceText(std::string_view bytes, const std::string& fileName,
                               std::vector<Diagnostic>& warnings) {
    const SourcePlace place{fileName, 0};
    const auto warn = [&](const std::string& message) { warnings.push_back({place, message}); };
    if (bytes.size() % RecordSize != 0) {
        warn(std::to_string(bytes.size() % RecordSize) +
             " bytes after the last whole record are left out");
    }
    const std::size_t count = bytes.size() / RecordSize;
    // Two header records and at least one row; HasSectionsOf below relies on that row.
    if (count < 3) Fail(place, "the document has no text records");
    std::vector<TextRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        records.push_back(
            DecodeRecord(reinterpret_cast<const unsigned char*>(bytes.data()) + i * RecordSize));
        const std::string_view text = records.back().Text();
        if (records.back().length > MaxLineLength) warn("a text length above 76 is cut to 76");
        if (i >= 1 && text.find('\0') != std::string_view::npos)
            warn("byte 0 in a text becomes a blank");
    }

    // What the compiler would write into the header, against what the file holds.
    DocumentSource derived;
    std::int16_t pages = 0;
    for (std::size_t i = 2; i < count; ++i) {
        derived.rows.push_back({std::string(records[i].Text()), records[i].LineCode, 0});
        pages += IsPageEnd(records[i].LineCode) ? 1 : 0;
    }
    if (!IsPageEnd(records.back().LineCode)) {
        warn("the last record is not a page end; compiled again, the last line ends the page");
    }
    if (records[1].LineCode != pages) {
        warn("the header counts " + std::to_string(records[1].LineCode) + " pages, the records " +
             std::to_string(pages) + "; compiled again, the count is " + std::to_string(pages));
    }

    const std::string title = Cp437ToUtf8(records[1].Text());
    // Written even when the title is empty, because without an "@title" line a compile would put
    // the menu name in its place.
    std::string header = (title.empty() ? "@title" : "@title " + title) + "\n";
    // `derived` has no override, so this compares the flag with the one the rows alone would give,
    // and "@sections" is written just where they differ.
    if (records[0].LineCode != HasSectionsOf(derived)) {
        const std::int16_t flag = records[0].LineCode;
        header += "@sections " +
                  (flag == 1   ? std::string("yes")
                   : flag == 0 ? "no"
                               : std::to_string(flag)) +
                  "\n";
    }
    std::vector<std::string> lines;
    for (const DocumentRow& row : derived.rows) {
        lines.push_back(Cp437ToUtf8(RowSourceLine(row.LineCode, row.text)));
        if (IsPageEnd(row.LineCode))
            lines.push_back(IsSectionEnd(row.LineCode) ? "@section" : "@page");
    }
    // Blank lines at the ends of a file are not rows; an empty row there is written "|".
    for (auto line = lines.begin(); line != lines.end() && line->empty(); ++line) *line = "|";
    for (auto line = lines.rbegin(); line != lines.rend() && line->empty(); ++line) *line = "|";
    std::string text = header;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace vellumark
