#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/settings.h"
#include "ports/screen_image.h"

namespace vellumark {

// One cell that a screen writes: its place (0..1999, in screen order), character
// and attribute.
struct CellWrite {
    int cell = 0;
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0;
};

// What a dialog writes over whatever screen it opens on.
using Overlay = std::vector<CellWrite>;

// A menu item as the menu loop writes it: blank, name, blank from its first cell.
struct MenuItemCells {
    int firstCell = 0;  // -1 when the item's column leaves no room for its blank
    std::string text;
};

// The menu screen as start-up leaves it, and what the highlight moves write.
struct MenuScreens {
    ScreenImage start{};
    // The background under the items (pattern, border, bars): the screen the viewer
    // frame is made from.
    ScreenImage background{};
    std::vector<MenuItemCells> items;      // items 1..count at 0..count-1
    std::uint8_t itemAttribute = 0;        // PaintMenuItems' direct writes
    std::uint8_t itemCursorAttribute = 0;  // a moved-from item's cursor write
    std::uint8_t highlightAttribute = 0;   // the highlight's cursor write
    // For each move (Back, On, Right, Left, First, Last) and each item 1..count, the
    // item the move selects, or 0 when the move is refused.
    std::vector<std::vector<int>> moves;
};

// One line of a page: the record's text as stored and the row it stands on.
struct PageLine {
    std::string text;
    int row = 0;
};

// One page as the viewer shows it.
struct PageScreen {
    ScreenImage screen{};
    std::vector<PageLine> lines;
    int minusPage = 0;  // the page Minus shows, 0 when it leaves the viewer
    int plusPage = 0;   // the page Plus shows, 0 when it leaves the viewer
};

struct DocumentScreens {
    int number = 0;
    std::string title;
    int pageCount = 0;  // as the header gives it
    std::vector<PageScreen> pages;
};

// The dialogs of Find, Continue and Return that the browser draws over a screen.
struct SearchDialogs {
    Overlay findPrompt;
    int fieldCell = 0;  // where the entry starts
    int fieldWidth = 0;
    std::uint8_t fieldAttribute = 0;
    // The not-found report for a search text of 1, 2 ... characters, and for each the
    // cells that show the text (left to right).
    std::vector<Overlay> notFound;
    std::vector<std::vector<int>> notFoundTextCells;
    Overlay explainContinue;
    Overlay explainReturn;
    std::uint8_t foundAttribute = 0;  // found text, with the blink bit
};

// Every screen of a collection, drawn by the reader's own painting code without a
// terminal.
struct CollectionScreens {
    Settings settings;
    MenuItems items;
    MenuScreens menu;
    std::vector<DocumentScreens> documents;  // 1..ItemCount + 2 at 0..
    SearchDialogs dialogs;
};

// Reads MENU.DAT and every document of the collection, with `year` in the footers as
// the reader puts it there. Throws SourceError for a missing or unreadable file.
CollectionScreens DrawCollectionScreens(const std::filesystem::path& collection, int year);

}  // namespace vellumark
