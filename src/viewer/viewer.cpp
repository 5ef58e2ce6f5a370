#include "viewer/viewer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "data/document_locating.h"
#include "data/document_opening.h"
#include "screens/insert_disk.h"
#include "viewer/page_rendering.h"

namespace vellumark {
namespace {

// Closes the open document however the viewer is left, also when an exception
// unwinds through it.
class DocumentCloser {
  public:
    explicit DocumentCloser(Document& document) : document_(document) {}
    ~DocumentCloser() { document_.Close(); }
    DocumentCloser(const DocumentCloser&) = delete;
    DocumentCloser& operator=(const DocumentCloser&) = delete;

  private:
    Document& document_;
};

// The page on screen is page 1. A page number at or below 1 (a broken page count) never
// moves lower.
bool OnFirstPage(const Reader& reader) {
    return reader.viewer.CurrentPage <= 1;
}

// The page on screen is the last page: its number is the page count, or nothing follows
// it in the file (so that a page count that does not match the file cannot page past
// the end).
bool OnLastPage(const Reader& reader) {
    return reader.viewer.CurrentPage == reader.viewer.PageCount || reader.document.AtEnd();
}

// The paging keys. Each one sounds BeepMove before it tests whether it can move, and
// ends the found-text marking.
ViewerNext PreviousPage(Reader& reader) {
    reader.console.BeepMove();
    reader.search.FoundFlag = 0;
    if (OnFirstPage(reader)) return ViewerNext::Leave;
    reader.viewer.CurrentPage = static_cast<std::int16_t>(reader.viewer.CurrentPage - 1);
    FindPreviousPageStart(reader.document, reader.document.Position());
    ShowPage(reader);
    return ViewerNext::Stay;
}

ViewerNext NextPage(Reader& reader) {
    reader.console.BeepMove();
    reader.search.FoundFlag = 0;
    if (OnLastPage(reader)) return ViewerNext::Leave;
    reader.viewer.CurrentPage = static_cast<std::int16_t>(reader.viewer.CurrentPage + 1);
    ShowPage(reader);
    return ViewerNext::Stay;
}

ViewerNext FirstPage(Reader& reader) {
    reader.search.FoundFlag = 0;
    if (OnFirstPage(reader)) {
        reader.console.BeepInvalid();
        return ViewerNext::Stay;
    }
    reader.console.BeepMove();
    reader.document.Seek(2);
    reader.viewer.CurrentPage = 1;
    ShowPage(reader);
    return ViewerNext::Stay;
}

ViewerNext LastPage(Reader& reader) {
    reader.search.FoundFlag = 0;
    if (OnLastPage(reader)) {
        reader.console.BeepInvalid();
        return ViewerNext::Stay;
    }
    reader.console.BeepMove();
    reader.viewer.CurrentPage = reader.viewer.PageCount;
    FindLastPageStart(reader.document);
    ShowPage(reader);
    return ViewerNext::Stay;
}

ViewerNext PreviousSection(Reader& reader) {
    reader.console.BeepMove();
    reader.search.FoundFlag = 0;
    if (OnFirstPage(reader)) return ViewerNext::Leave;
    const PageStart start = FindSectionStartBefore(reader.document, reader.document.Position(),
                                                   reader.viewer.CurrentPage);
    reader.viewer.CurrentPage = start.page;
    ShowPage(reader);
    return ViewerNext::Stay;
}

ViewerNext NextSection(Reader& reader) {
    reader.console.BeepMove();
    reader.search.FoundFlag = 0;
    if (OnLastPage(reader)) return ViewerNext::Leave;
    const auto start = FindNextSectionStart(reader.document, reader.document.Position(),
                                            reader.viewer.CurrentPage);
    if (!start) return ViewerNext::Leave;
    reader.viewer.CurrentPage = start->page;
    ShowPage(reader);
    return ViewerNext::Stay;
}

ViewerNext LeaveForgettingSearch(Reader& reader) {
    reader.console.BeepSelect();
    reader.search.SearchMatch.clear();
    return ViewerNext::Leave;
}

// The viewer's own keys; the reader's viewer commands come after them, and any other
// key is refused.
constexpr std::array<ViewerCommand, 9> PagingCommands{{
    {"Esc", LeaveForgettingSearch},
    {"Up", PreviousPage},
    {"PgUp", PreviousPage},
    {"Down", NextPage},
    {"PgDn", NextPage},
    {"Home", FirstPage},
    {"End", LastPage},
    {"Minus", PreviousSection},
    {"Plus", NextSection},
}};

const ViewerCommand* FindCommand(std::span<const ViewerCommand> commands, std::string_view key) {
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [key](const ViewerCommand& c) { return c.keyName == key; });
    return command == commands.end() ? nullptr : &*command;
}

ViewerNext Dispatch(Reader& reader, std::string_view key) {
    const ViewerCommand* command = FindCommand(PagingCommands, key);
    if (command == nullptr) command = FindCommand(reader.viewerCommands, key);
    if (command != nullptr) return command->run(reader);
    reader.console.BeepInvalid();
    return ViewerNext::Stay;
}

// What the mouse does in the viewer: the wheel pages, but never out of the document,
// and a command word is its key.
std::vector<MouseArea> ViewerAreas(const Reader& reader) {
    std::vector<MouseArea> areas;
    if (!OnLastPage(reader)) areas.push_back({MouseEvent::Kind::WheelDown, 0, 1, 0, "PgDn"});
    if (!OnFirstPage(reader)) areas.push_back({MouseEvent::Kind::WheelUp, 0, 1, 0, "PgUp"});
    const auto bar = ViewerCommandBarAreas(reader.settings);
    areas.insert(areas.end(), bar.begin(), bar.end());
    return areas;
}

}  // namespace

void ShowPage(Reader& reader) {
    ShowPageNumber(reader.console, reader.settings, reader.viewer.CurrentPage,
                   reader.viewer.PageCount);
    reader.console.RestoreScreen(StoreId::Store4);
    DrawPage(reader.console, reader.document, reader.settings, reader.search);
}

bool ViewDocument(Reader& reader, int n) {
    Console& console = reader.console;
    console.BeepSelect();
    console.SaveScreen(StoreId::Store2);
    PrepareViewerFrame(console, reader.settings);
    if (!OpenDocument(reader.document, reader.directory, n, console, reader.settings,
                      reader.CancelFlag)) {
        console.RestoreScreen(StoreId::Store2);
        reader.CancelFlag = 0;
        return false;
    }
    const DocumentCloser closer(reader.document);
    const DocumentHeader header = ReadDocumentHeader(reader.document);
    reader.viewer.HasSections = header.hasSections;
    reader.viewer.PageCount = header.pageCount;
    reader.viewer.DocumentTitle = header.title;
    DrawTitleLine(console, reader.settings, reader.viewer.DocumentTitle);
    reader.viewer.CurrentDocument = static_cast<std::uint16_t>(n);
    reader.viewer.CurrentPage = 1;
    ShowPage(reader);
    reader.search.ContinuePoint = reader.document.Position();
    ViewerLoop(reader);
    return true;
}

void ViewerLoop(Reader& reader) {
    const DocumentCloser closer(reader.document);
    while (Dispatch(reader, ReadKeyOrPlace(reader.console, ViewerAreas(reader)).key) ==
           ViewerNext::Stay) {
    }
}

}  // namespace vellumark
