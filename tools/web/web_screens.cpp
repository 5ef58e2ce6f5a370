/*
 * Runs the reader's own drawing code without a terminal and copies what it leaves on the console
 * into plain data. DrawCollectionScreens passes one Reader through the steps, and they depend on
 * its state: the settings come first, then the menu, whose background serves the viewer frame,
 * then the documents one after another and last the dialogs, which are drawn over test patterns.
 * Facts that the drawing code does not return, such as the width of the search field, are read
 * back from the cells it wrote.
 */
#include "web_screens.h"

#include <algorithm>
#include <map>

#include "console/console.h"
#include "data/document_locating.h"
#include "data/document_opening.h"
#include "data/settings_file.h"
#include "ports/headless.h"
#include "screens/menu_grid.h"
#include "screens/menu_screen.h"
#include "search/search_dialogs.h"
#include "source_text.h"
#include "state/reader.h"
#include "viewer/page_rendering.h"

namespace vellumark {
namespace {

// A reader over the collection that draws without a terminal.
struct HeadlessReader {
    HeadlessReader(const std::filesystem::path& collection, int year)
        : clock(year), reader(terminal, tones, clock, collection) {}
    // Members are constructed in the order of declaration, whatever the initialiser list says, so
    // these three must stand above the reader that is built from them.
    HeadlessTerminal terminal;
    NoToneDevice tones;
    FixedYearClock clock;
    Reader reader;
};

// This order is the index into MenuScreens::moves, and the exporter names the moves by the same
// positions.
constexpr std::array<MenuMove, 6> AllMoves{MenuMove::Back, MenuMove::On,    MenuMove::Right,
                                           MenuMove::Left, MenuMove::First, MenuMove::Last};

int CellIndex(int column, int row) {
    return CellOffset(column, row) / 2;
}

// The attribute a direct write in these colours gives.
std::uint8_t DirectAttribute(int foreground, int background) {
    // Writes one blank to the top left cell of an empty image and reads back its second byte, so
    // the colour rule stays in WriteCells and is not repeated here.
    ScreenImage scratch{};
    WriteCells(scratch, 1, 1, " ", foreground, background);
    return scratch[1];
}

// The attribute a cursor write in these colours gives.
std::uint8_t CursorAttribute(Console& console, const ColourPair& colours) {
    // The console keeps these colours after the call.
    console.SetTextBackground(colours.background);
    console.SetTextColour(colours.foreground);
    return console.CurrentTextColours();
}

// MENU.DAT read as the reader reads it at start-up.
void LoadCollectionSettings(Reader& reader, int year) {
    SettingsRead read = ReadSettingsFile(reader.directory, year);
    if (read.missing) Fail({"MENU.DAT", 0}, "the settings file is missing or cannot be read");
    if (read.badNumberLine != 0) Fail({"MENU.DAT", read.badNumberLine}, "the line holds no number");
    // Both checks come before the moves, so a failed read leaves the reader's settings as they
    // were.
    reader.settings = std::move(read.file.settings);
    reader.menuItems = std::move(read.file.items);
    reader.settingsPath = std::move(read.file.path);
}

MenuScreens DrawMenu(Reader& reader) {
    Console& console = reader.console;
    MenuScreens menu;
    console.HideCursor();
    console.ClearScreen();
    PaintMenuScreen(console, reader.settings);
    // This image must not contain the items: BackgroundUses compares with it, and an item found in
    // it would be hidden from screen readers.
    menu.background = console.Store(StoreId::Store4);
    ChooseMenuLayout(reader);
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
    menu.start = console.Screen();

    const int count = ShownItemCount(reader.settings);
    for (int item = 1; item <= count; ++item) {
        // The leading blank stands one column before the name: a name in column 5 starts its cells
        // in column 4. A name in column 1 would need column 0, so it gets -1, but its text is
        // stored to keep the positions.
        const int column = reader.layout.ItemColumn[item] - 1;
        std::string cells = " ";
        cells += reader.menuItems.names[item];
        cells += ' ';
        menu.items.push_back(
            {column >= 1 ? CellIndex(column, reader.layout.ItemRow[item]) : -1, std::move(cells)});
    }
    const Settings& settings = reader.settings;
    menu.itemAttribute =
        DirectAttribute(settings.MenuItemColours.foreground, settings.MenuItemColours.background);
    menu.itemCursorAttribute = CursorAttribute(console, settings.MenuItemColours);
    menu.highlightAttribute = CursorAttribute(console, settings.HighlightBarColours);
    for (MenuMove move : AllMoves) {
        // Indexed by item number, so entry 0 is a filler: 3 items give 4 entries. An entry stays 0
        // where the move is refused.
        std::vector<int> selections(static_cast<std::size_t>(count) + 1, 0);
        for (int item = 1; item <= count; ++item) {
            if (MoveAllowed(count, move))
                selections[item] = MovedSelection(reader.layout, count, item, move);
        }
        menu.moves.push_back(std::move(selections));
    }
    return menu;
}

// The page whose first record is `start`, by the walk's page numbers when the start is
// one of the pages drawn.
int PageOf(const std::map<std::int32_t, int>& pageOfStart, const PageStart& start) {
    // A start that is not the top of a drawn page keeps the page number that came with it.
    const auto found = pageOfStart.find(start.record);
    return found != pageOfStart.end() ? found->second : start.page;
}

void FindSectionMoves(Document& document, std::vector<PageScreen>& pages,
                      const std::vector<std::int32_t>& starts) {
    std::map<std::int32_t, int> pageOfStart;
    for (std::size_t i = 0; i < starts.size(); ++i)
        pageOfStart[starts[i]] = static_cast<int>(i) + 1;
    const int last = static_cast<int>(pages.size());
    // The starts count from 0 and the pages from 1, so starts[page] belongs to the page after.
    // With starts 0, 18 and 40, page 1 searches from record 18, page 2 from 40 and page 3 from the
    // record count.
    for (int page = 1; page <= last; ++page) {
        // The viewer's position on a page: the first record of the page after it.
        const std::int32_t after = page < last ? starts[page] : document.RecordCount();
        const auto number = static_cast<std::int16_t>(page);
        PageScreen& screen = pages[page - 1];
        // Page 1 keeps minusPage 0 and the last page keeps plusPage 0, which stand for leaving the
        // viewer. So does a page with no later section start.
        if (page > 1) {
            screen.minusPage = PageOf(pageOfStart, FindSectionStartBefore(document, after, number));
        }
        if (page < last) {
            if (const auto next = FindNextSectionStart(document, after, number))
                screen.plusPage = PageOf(pageOfStart, *next);
        }
    }
}

// Every page of document n as the viewer draws it, from page 1 on to the end of the
// file (a document without text still shows its empty first page).
DocumentScreens DrawDocument(Reader& reader, int n) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    Document& document = reader.document;
    if (!document.Open(DocumentPath(reader.directory, n))) {
        Fail({DocumentFileName(n), 0}, "the document cannot be opened");
    }
    const DocumentHeader header = ReadDocumentHeader(document);
    PrepareViewerFrame(console, settings);
    DrawTitleLine(console, settings, header.title);

    DocumentScreens screens{n, header.title, header.pageCount, {}};
    std::vector<std::int32_t> starts;
    do {
        // The page is read twice: once to collect its lines, then, after the seek back, by
        // DrawPage. The second reading has to leave the position at the next page, since the loop
        // goes on from there.
        const std::int32_t start = document.Position();
        PageScreen page;
        ForEachPageLine(document, [&](int row) {
            page.lines.push_back({std::string(document.Text()), row});
        });
        document.Seek(start);
        ShowPageNumber(console, settings, static_cast<int>(starts.size()) + 1, header.pageCount);
        // Brings back the frame without text, so that a short page does not show lines of the page
        // before it.
        console.RestoreScreen(StoreId::Store4);
        DrawPage(console, document, settings, SearchState{});
        page.screen = console.Screen();
        starts.push_back(start);
        screens.pages.push_back(std::move(page));
    } while (!document.AtEnd());
    // Needs the starts of the whole document, so it comes after the loop, and it still reads the
    // document, so it comes before Close.
    FindSectionMoves(document, screens.pages, starts);
    document.Close();
    return screens;
}

// The cells a dialog writes: it is drawn over two different screens, and what comes
// out the same on both is the dialog's.
template <typename Draw>
Overlay OverlayOf(Console& console, Draw draw) {
    // The first pass fills the screen with bytes of 2 and the second with 3, so an untouched cell
    // differs between them. A cell the dialog writes comes out equal, even if it writes a 2 or a
    // 3.
    std::array<ScreenImage, 2> drawn{};
    for (std::size_t pass = 0; pass < drawn.size(); ++pass) {
        ScreenImage under{};
        under.fill(static_cast<std::uint8_t>(2 + pass));
        console.ShowImage(under);
        // A dialog that asks for a key ends here by exception, with its drawing up to that point
        // on the screen.
        try {
            draw();
        } catch (const NoKeyToRead&) {
        }
        drawn[pass] = console.Screen();
    }
    Overlay overlay;
    // Goes through the screen in order, so an overlay is sorted by cell; the field search below
    // relies on that.
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        if (drawn[0][offset] == drawn[1][offset] && drawn[0][offset + 1] == drawn[1][offset + 1])
            overlay.push_back({offset / 2, drawn[0][offset], drawn[0][offset + 1]});
    }
    return overlay;
}

SearchDialogs DrawSearchDialogs(Reader& reader) {
    Console& console = reader.console;
    SearchDialogs dialogs;
    dialogs.findPrompt = OverlayOf(console, [&] { FindPrompt(reader); });
    // After the prompt the cursor stands where typing would begin. It has to be read before
    // another dialog is drawn.
    dialogs.fieldCell = CellIndex(console.Cursor().column, console.Cursor().row);
    console.HideCursor();
    const auto fieldStart =
        std::find_if(dialogs.findPrompt.begin(), dialogs.findPrompt.end(),
                     [&](const CellWrite& write) { return write.cell == dialogs.fieldCell; });
    // If the prompt did not write that cell, the width stays 0 and no report is drawn below.
    if (fieldStart != dialogs.findPrompt.end()) {
        dialogs.fieldAttribute = fieldStart->attribute;
        // The width is also the distance to the next cell expected, so the count stops at a gap or
        // a change of colour: equal cells 1000 to 1029 give 30.
        for (auto cell = fieldStart; cell != dialogs.findPrompt.end() &&
                                     cell->cell == dialogs.fieldCell + dialogs.fieldWidth &&
                                     cell->attribute == dialogs.fieldAttribute;
             ++cell) {
            ++dialogs.fieldWidth;
        }
    }

    // The report for each length of search text, drawn with a stand-in character
    // where the text goes.
    constexpr char StandIn = '\x01';
    for (int length = 1; length <= dialogs.fieldWidth; ++length) {
        reader.search.SearchText = std::string(static_cast<std::size_t>(length), StandIn);
        reader.search.SearchMatch = reader.search.SearchText;
        Overlay report = OverlayOf(console, [&] { ShowNotFound(reader); });
        std::vector<int> textCells;
        for (const CellWrite& write : report) {
            // Takes each cell with this character for search text, so the report's own wording
            // must not contain it.
            if (write.character == StandIn) textCells.push_back(write.cell);
        }
        dialogs.notFound.push_back(std::move(report));
        dialogs.notFoundTextCells.push_back(std::move(textCells));
    }
    // Takes the made-up text out of the search state before the remaining dialogs are drawn.
    ForgetSearch(reader.search);

    dialogs.explainContinue = OverlayOf(console, [&] { ExplainContinue(reader); });
    dialogs.explainReturn = OverlayOf(console, [&] { ExplainReturn(reader); });
    const ColourPair found = reader.settings.FoundTextColours;
    // Adding 128 to the foreground asks for blinking, the top bit of the attribute.
    dialogs.foundAttribute = DirectAttribute(found.foreground + 128, found.background);
    return dialogs;
}

}  // namespace

CollectionScreens DrawCollectionScreens(const std::filesystem::path& collection, int year) {
    HeadlessReader headless(collection, year);
    Reader& reader = headless.reader;
    LoadCollectionSettings(reader, year);
    // Checked before the menu is laid out and drawn.
    if (reader.settings.ItemCount > MaxMenuItems) Fail({"MENU.DAT", 4}, "more than 103 items");

    CollectionScreens screens;
    screens.menu = DrawMenu(reader);
    // The two documents after the items are Information and Distribution: 10 items give 12
    // documents, with document n at n - 1.
    for (int n = 1; n <= reader.settings.ItemCount + 2; ++n) {
        screens.documents.push_back(DrawDocument(reader, n));
    }
    screens.dialogs = DrawSearchDialogs(reader);
    screens.settings = reader.settings;
    screens.items = reader.menuItems;
    return screens;
}

}  // namespace vellumark
