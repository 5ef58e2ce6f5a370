#include "search/find.h"

#include "data/document_locating.h"
#include "data/document_opening.h"
#include "screens/insert_disk.h"
#include "search/search_dialogs.h"
#include "search/search_engine.h"
#include "viewer/page_rendering.h"

namespace vellumark {
namespace {

// After a successful search: the document is opened again and the page that holds the
// match is shown with the found text blinking. The document was read a moment before;
// should it be missing now, the insert-disk prompt asks for it as during the search,
// and Esc there gives the search up (false, CancelFlag 1) with no found page to mark.
bool ShowFoundPage(Reader& reader, StoreId screenBeforeSearch) {
    if (!OpenForSearch(reader, reader.viewer.CurrentDocument, screenBeforeSearch)) {
        reader.search.FoundFlag = 0;
        return false;
    }
    Document& document = reader.document;
    const std::int32_t match = reader.search.ContinuePoint - 1;
    document.Seek(match);
    // A match in a page-end record was counted for the page after it.
    if (document.ReadNext() && IsPageEnd(document.LineCode())) --reader.viewer.CurrentPage;
    document.Seek(FindPageStart(document, match));
    ShowPage(reader);
    reader.search.ContinuePoint = document.Position();
    reader.search.FoundPage = reader.viewer.CurrentPage;
    reader.viewer.DocumentTitle = reader.search.searchedTitle;
    return true;
}

// The document, page and title on screen when the Find started become current again.
void RestoreOriginState(Reader& reader) {
    const SearchOrigin& origin = reader.search.origin;
    reader.SelectedItem = origin.selectedItem;
    reader.viewer.CurrentDocument = origin.document;
    reader.viewer.CurrentPage = origin.page;
    reader.viewer.PageCount = origin.pageCount;
    reader.viewer.HasSections = origin.hasSections;
    reader.viewer.DocumentTitle = origin.title;
}

// The origin document opened again, with the insert-disk prompt while it is missing:
// Store3 takes the screen under the prompt, `afterPrompt` is shown once a key is read.
// Returns false after Esc at the prompt, with CancelFlag 1.
bool ReopenOrigin(Reader& reader, StoreId afterPrompt, bool searchDisplayOnRetry) {
    Console& console = reader.console;
    const int n = reader.search.origin.document;
    while (!reader.document.Open(DocumentPath(reader.directory, n))) {
        console.BeepInvalid();
        console.SaveScreen(StoreId::Store3);
        PromptInsertDisk(console, reader.settings, DocumentFileName(n), reader.CancelFlag);
        console.RestoreScreen(afterPrompt);
        if (reader.CancelFlag == 1) return false;
        if (searchDisplayOnRetry) ShowSearchDisplay(console, reader.settings);
    }
    reader.document.Seek(reader.search.origin.position);
    return true;
}

// Return with a search active: back to the screen, document and page where the Find
// started, or out of the viewer when it started on the menu screen.
ViewerNext CarryOutReturn(Reader& reader) {
    Console& console = reader.console;
    SearchOrigin& origin = reader.search.origin;
    reader.document.Close();
    console.ShowImage(origin.screen);
    ForgetSearch(reader.search);
    reader.SelectedItem = origin.selectedItem;
    reader.viewer.CurrentDocument = origin.document;
    if (origin.fromMenu == 1) return ViewerNext::Leave;

    RestoreOriginState(reader);
    DrawTitleLine(console, reader.settings, reader.viewer.DocumentTitle);
    if (!ReopenOrigin(reader, StoreId::Store3, false)) {
        console.ShowImage(origin.screen);
        reader.CancelFlag = 0;
        return ViewerNext::Leave;
    }
    return ViewerNext::Stay;
}

// Where the Find in the viewer starts: the page on screen and the screen itself.
void RememberViewerOrigin(Reader& reader) {
    SearchOrigin& origin = reader.search.origin;
    origin.fromMenu = 0;
    origin.selectedItem = reader.SelectedItem;
    origin.document = reader.viewer.CurrentDocument;
    origin.position = reader.document.Position();
    origin.page = reader.viewer.CurrentPage;
    origin.pageCount = reader.viewer.PageCount;
    origin.hasSections = reader.viewer.HasSections;
    origin.title = reader.viewer.DocumentTitle;
    origin.screen = reader.console.Screen();
}

}  // namespace

bool FindFromMenu(Reader& reader) {
    Console& console = reader.console;
    console.SaveScreen(StoreId::Store1);
    console.SaveScreen(StoreId::Store2);
    PrepareViewerFrame(console, reader.settings);
    const std::uint16_t selectedItem = reader.SelectedItem;
    reader.search.origin.fromMenu = 1;
    reader.search.origin.selectedItem = selectedItem;
    reader.search.origin.screen = console.Screen();

    if (!FindPrompt(reader)) {
        reader.CancelFlag = 0;
        reader.SelectedItem = selectedItem;
        console.RestoreScreen(StoreId::Store2);
        return false;
    }
    if (!SearchAllDocuments(reader) || !ShowFoundPage(reader, StoreId::Store1)) {
        console.RestoreScreen(StoreId::Store2);
        if (reader.CancelFlag == 0) ShowNotFound(reader);
        reader.CancelFlag = 0;
        ForgetSearch(reader.search);
        console.RestoreScreen(StoreId::Store2);
        reader.SelectedItem = selectedItem;
        return false;
    }
    ViewerLoop(reader);
    // The menu screen is back for the menu loop, which repaints the items and the
    // highlight on SelectedItem.
    console.RestoreScreen(StoreId::Store2);
    return true;
}

ViewerNext FindInViewer(Reader& reader) {
    Console& console = reader.console;
    console.SaveScreen(StoreId::Store1);
    RememberViewerOrigin(reader);
    console.SaveScreen(StoreId::Store3);
    if (!FindPrompt(reader)) {
        reader.CancelFlag = 0;
        console.RestoreScreen(StoreId::Store3);
        return ViewerNext::Stay;
    }
    reader.document.Close();
    if (SearchAllDocuments(reader) && ShowFoundPage(reader, StoreId::Store1)) {
        return ViewerNext::Stay;
    }

    RestoreOriginState(reader);
    if (!ReopenOrigin(reader, StoreId::Store1, false)) {
        console.RestoreScreen(StoreId::Store1);
        reader.CancelFlag = 0;
        return ViewerNext::Leave;
    }
    console.RestoreScreen(StoreId::Store1);
    if (reader.CancelFlag == 0) {
        ShowNotFound(reader);
        console.RestoreScreen(StoreId::Store1);
        ForgetSearch(reader.search);
        return ViewerNext::Stay;
    }
    // The search was given up at an insert-disk prompt.
    reader.CancelFlag = 0;
    console.RestoreScreen(StoreId::Store2);
    ForgetSearch(reader.search);
    return ViewerNext::Leave;
}

ViewerNext ContinueSearch(Reader& reader) {
    SearchState& search = reader.search;
    if (search.SearchMatch.empty()) {
        ExplainContinue(reader);
        return ViewerNext::Stay;
    }
    reader.viewer.CurrentPage = search.FoundPage;
    int document = reader.viewer.CurrentDocument;
    std::int32_t record = search.ContinuePoint;
    std::int16_t page = reader.viewer.CurrentPage;
    if (record >= reader.document.RecordCount()) {
        // The page last found was the last page of its document.
        if (document >= reader.settings.ItemCount) return CarryOutReturn(reader);
        ++document;
        record = 2;
        page = 1;
    }
    reader.console.SaveScreen(StoreId::Store3);
    reader.document.Close();
    if (SearchOnwards(reader, document, record, page) && ShowFoundPage(reader, StoreId::Store3)) {
        return ViewerNext::Stay;
    }

    RestoreOriginState(reader);
    // A Find begun on the menu screen has no origin document to open again: the report
    // (or the given-up search) leads straight back to the menu.
    if (search.origin.fromMenu != 1 && !ReopenOrigin(reader, StoreId::Store3, true)) {
        reader.CancelFlag = 0;
        return ViewerNext::Leave;
    }
    if (reader.CancelFlag == 0) {
        ShowNotFound(reader);
        return CarryOutReturn(reader);
    }
    reader.CancelFlag = 0;
    ForgetSearch(search);
    return ViewerNext::Leave;
}

ViewerNext ReturnToOrigin(Reader& reader) {
    if (reader.search.SearchMatch.empty()) {
        ExplainReturn(reader);
        return ViewerNext::Stay;
    }
    return CarryOutReturn(reader);
}

}  // namespace vellumark
