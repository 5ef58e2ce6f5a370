#include "search/search_engine.h"

#include <algorithm>

#include "data/document_opening.h"
#include "data/text_match.h"
#include "screens/insert_disk.h"
#include "viewer/page_rendering.h"

namespace vellumark {
namespace {

// Records matched at once between two looks for a waiting key: one window of the
// document. A look is a call into the terminal, which asks the system at most once a
// millisecond, so one look a window costs next to nothing; and as a window is searched
// in some microseconds, Esc still stops the search well within a millisecond of the
// terminal reporting it, however long the document.
constexpr std::int32_t KeyCheckInterval = Document::WindowRecords;

// Reads every key waiting; true when one of them was Esc. The others are thrown away.
bool EscWaiting(Console& console) {
    while (console.KeyWaiting()) {
        const std::uint8_t first = console.ReadRawKey();
        if (first == 0) console.ReadRawKey();
        if (first == 27) return true;
    }
    return false;
}

// The page-end records among the first `count` records from `records`.
int PageEndsIn(const unsigned char* records, std::int32_t count) {
    int ends = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        ends += IsPageEnd(RecordLineCode(records + static_cast<std::size_t>(i) * RecordSize));
    }
    return ends;
}

enum class ScanEnd { Found, EndOfFile, Escape };

// Examines the records of the open document from its position to its end, a window at
// a time, counting pages in CurrentPage up to the matching record. On a match
// ContinuePoint becomes the record after it.
ScanEnd ScanDocument(Reader& reader, const TextMatcher& matcher) {
    Document& document = reader.document;
    int page = reader.viewer.CurrentPage;
    ScanEnd end = ScanEnd::EndOfFile;
    while (!document.AtEnd()) {
        if (EscWaiting(reader.console)) {
            end = ScanEnd::Escape;
            break;
        }
        const std::int32_t first = document.Position();
        const std::span<const unsigned char> run = document.ReadRecords(KeyCheckInterval);
        if (run.empty()) break;
        const auto count = static_cast<std::int32_t>(run.size() / RecordSize);
        const std::int32_t matched = matcher.FirstRecordFoundIn(run.data(), count);
        page += PageEndsIn(run.data(), std::min(matched + 1, count));
        if (matched < count) {
            reader.search.ContinuePoint = first + matched + 1;
            end = ScanEnd::Found;
            break;
        }
    }
    // The counter runs on in 16 bits, as it did when counted a record at a time.
    reader.viewer.CurrentPage = static_cast<std::int16_t>(page);
    return end;
}

// The documents from `start` to the last menu item; `record` and `page` are where
// and with which page counter the first of them is read.
bool Search(Reader& reader, int start, std::int32_t record, std::int16_t page,
            StoreId screenBeforeSearch) {
    reader.search.FoundFlag = 0;
    ShowSearchDisplay(reader.console, reader.settings);
    const TextMatcher matcher(reader.search.SearchMatch);
    // Only the items the menu can show have documents to search.
    const int last = std::min<int>(reader.settings.ItemCount, MaxMenuItems);
    for (int n = start; n <= last; ++n) {
        reader.viewer.CurrentPage = n == start ? page : 1;
        if (!OpenForSearch(reader, n, screenBeforeSearch)) return false;
        const DocumentHeader header = ReadDocumentHeader(reader.document);
        reader.viewer.PageCount = header.pageCount;
        reader.viewer.HasSections = header.hasSections;
        reader.search.searchedTitle = header.title;
        DrawTitleLine(reader.console, reader.settings, header.title);
        if (n == start) reader.document.Seek(record);

        const ScanEnd end = ScanDocument(reader, matcher);
        reader.document.Close();
        if (end == ScanEnd::Escape) {
            reader.console.BeepSelect();
            return false;
        }
        if (end == ScanEnd::Found) {
            reader.search.FoundFlag = 1;
            reader.viewer.CurrentDocument = static_cast<std::uint16_t>(n);
            reader.SelectedItem = static_cast<std::uint16_t>(n);
            return true;
        }
    }
    return false;
}

}  // namespace

void ShowSearchDisplay(Console& console, const Settings& settings) {
    const ColourPair bar = settings.BarLinesColours;
    console.WriteAt(29, 24, PadTo("  Searching...", 49), settings.HotKeyColour + 128,
                    bar.background);
    console.WriteAt(3, 24, "<Esc> to terminate search.", bar.foreground, bar.background);
    console.WriteAt(4, 24, "Esc", settings.HotKeyColour, bar.background);
}

bool OpenForSearch(Reader& reader, int n, StoreId screenBeforeSearch) {
    while (!reader.document.Open(DocumentPath(reader.directory, n))) {
        reader.console.BeepInvalid();
        reader.console.RestoreScreen(screenBeforeSearch);
        PromptInsertDisk(reader.console, reader.settings, DocumentFileName(n), reader.CancelFlag);
        if (reader.CancelFlag == 1) return false;
        ShowSearchDisplay(reader.console, reader.settings);
    }
    return true;
}

bool SearchAllDocuments(Reader& reader) {
    return Search(reader, 1, 2, 1, StoreId::Store1);
}

bool SearchOnwards(Reader& reader, int document, std::int32_t record, std::int16_t page) {
    const auto firstPage = static_cast<std::int16_t>(page + (record > 2 ? 1 : 0));
    return Search(reader, document, record, firstPage, StoreId::Store3);
}

}  // namespace vellumark
