#include "search/search_engine.h"

#include <algorithm>

#include "data/document_opening.h"
#include "data/text_match.h"
#include "screens/insert_disk.h"
#include "viewer/page_rendering.h"

namespace vellumark {
namespace {

// Records examined between two looks for a waiting key. A look is a call into the
// terminal, which asks the system at most once a millisecond; every 64 records keeps
// its cost far below that of the search, and Esc still stops the search within
// microseconds of the terminal reporting it.
constexpr std::int32_t KeyCheckInterval = 64;

// Reads every key waiting; true when one of them was Esc. The others are thrown away.
bool EscWaiting(Console& console) {
    while (console.KeyWaiting()) {
        const std::uint8_t first = console.ReadRawKey();
        if (first == 0) console.ReadRawKey();
        if (first == 27) return true;
    }
    return false;
}

enum class ScanEnd { Found, EndOfFile, Escape };

// Examines the records of the open document from its position to its end, counting
// pages in CurrentPage. On a match ContinuePoint becomes the record after it.
ScanEnd ScanDocument(Reader& reader, const TextMatcher& matcher) {
    Document& document = reader.document;
    std::int16_t page = reader.viewer.CurrentPage;
    ScanEnd end = ScanEnd::EndOfFile;
    for (std::int32_t examined = 0; !document.AtEnd(); ++examined) {
        if (examined % KeyCheckInterval == 0 && EscWaiting(reader.console)) {
            end = ScanEnd::Escape;
            break;
        }
        if (!document.ReadNext()) break;
        if (IsPageEnd(document.LineCode())) ++page;
        if (matcher.FoundIn(document.Text())) {
            reader.search.ContinuePoint = document.Position();
            end = ScanEnd::Found;
            break;
        }
    }
    reader.viewer.CurrentPage = page;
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
