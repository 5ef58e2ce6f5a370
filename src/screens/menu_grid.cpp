#include "screens/menu_grid.h"

#include <algorithm>
#include <array>
#include <string>

#include "screens/screen_writes.h"

namespace vellumark {
namespace {

// One line of the layout table: the item counts it serves, its columns and the rows
// of each column, and the start columns it fills in for the columns left at 0.
struct GridShape {
    int fewestItems;
    int mostItems;
    int columns;
    int rowsPerColumn;
    std::array<std::uint8_t, 4> defaultColumns;
};

// clang-format off
constexpr std::array<GridShape, 20> LayoutTable{{
    {69, 76, 4, 19, {7, 25, 43, 61}},
    {61, 68, 4, 17, {7, 25, 43, 61}},
    {53, 60, 4, 15, {7, 25, 43, 61}},
    {52, 52, 4, 13, {7, 25, 43, 61}},
    {46, 51, 3, 17, {7, 31, 55, 0}},
    {40, 45, 3, 15, {7, 31, 55, 0}},
    {35, 39, 3, 13, {7, 31, 55, 0}},
    {31, 34, 2, 17, {17, 45, 0, 0}},
    {27, 30, 2, 15, {17, 45, 0, 0}},
    {23, 26, 2, 13, {17, 45, 0, 0}},
    {19, 22, 2, 11, {17, 45, 0, 0}},
    {18, 18, 2, 9, {17, 45, 0, 0}},
    {16, 17, 1, 17, {30, 0, 0, 0}},
    {14, 15, 1, 15, {30, 0, 0, 0}},
    {12, 13, 1, 13, {30, 0, 0, 0}},
    {10, 11, 1, 11, {30, 0, 0, 0}},
    {8, 9, 1, 9, {30, 0, 0, 0}},
    {6, 7, 1, 7, {30, 0, 0, 0}},
    {4, 5, 1, 5, {30, 0, 0, 0}},
    {1, 3, 1, 3, {30, 0, 0, 0}},
}};
// clang-format on

// The six columns of 19 rows of the full menu, whose start columns are fixed whatever
// the settings file holds. Menus of 77 to 102 items, which have no layout of their own,
// use as many of its columns as they fill, so that every column but the last is full.
constexpr int WideRows = 19;
constexpr std::array<std::uint8_t, 6> WideColumns{4, 17, 30, 43, 56, 69};

void SetGrid(MenuLayout& layout, int columns, int rowsPerColumn) {
    layout.RowsPerColumn = rowsPerColumn;
    layout.GridSlots = columns * rowsPerColumn;
    layout.SlotsBeforeLastColumn = (columns - 1) * rowsPerColumn;
}

// Gives items 1..count their places, top to bottom and then left to right, with the
// block of rows centred on row 13.
void PlaceItems(MenuLayout& layout, const Settings& settings, int count) {
    const int rows = layout.RowsPerColumn;
    const int firstRow = (27 - rows) / 2;
    for (int item = 1; item <= count; ++item) {
        const int column = (item - 1) / rows;
        layout.ItemColumn[item] = settings.GridColumns[column + 1];
        layout.ItemRow[item] = static_cast<std::uint8_t>(firstRow + (item - 1) % rows);
    }
}

std::string ItemCells(const Reader& reader, int item) {
    return " " + reader.menuItems.names[item] + " ";
}

bool IsShownItem(const Reader& reader, int item) {
    return item >= 1 && item <= ShownItemCount(reader.settings);
}

// Blank, name, blank of one item by cursor writes in the given colours.
void WriteItemAtCursor(Reader& reader, int item, const ColourPair& colours) {
    if (!IsShownItem(reader, item)) return;
    Console& console = reader.console;
    UseTextColours(console, colours);
    console.MoveCursor(reader.layout.ItemColumn[item] - 1, reader.layout.ItemRow[item]);
    console.WriteAtCursor(ItemCells(reader, item));
}

// The item one column across: the same row in the next column, or from the last
// column (or from a row whose slot there is empty) the same row of the first column.
int ItemToTheRight(const MenuLayout& layout, int count, int selected) {
    const int rows = layout.RowsPerColumn;
    const int slots = layout.GridSlots;
    const int emptySlots = (slots - count) % rows;
    int next = selected + rows;
    if (next > count) {
        if (next <= slots && next > slots - emptySlots) {
            next -= layout.SlotsBeforeLastColumn;
        } else if (next > slots) {
            next -= slots;
        }
    }
    return next;
}

// The item one column back: the same row in the previous column, or from the first
// column the same row of the last column (of the column before it when that slot is
// empty).
int ItemToTheLeft(const MenuLayout& layout, int count, int selected) {
    const int rows = layout.RowsPerColumn;
    const int emptySlots = (layout.GridSlots - count) % rows;
    int next = selected - rows;
    if (next < 1) next += next > -emptySlots ? layout.SlotsBeforeLastColumn : layout.GridSlots;
    return next;
}

// The move tone, then the highlight on `selected`: repainting every item, or only the
// one left and the one reached.
void ShowHighlightMove(Reader& reader, int selected, bool repaintAll) {
    reader.console.BeepMove();
    const int previous = reader.SelectedItem;
    reader.SelectedItem = static_cast<std::uint16_t>(selected);
    if (repaintAll) {
        PaintMenuItems(reader);
        HighlightSelectedItem(reader);
    } else {
        WriteItemAtCursor(reader, previous, reader.settings.MenuItemColours);
        WriteItemAtCursor(reader, selected, reader.settings.HighlightBarColours);
    }
    UseTextColours(reader.console, reader.settings.MenuItemColours);
}

}  // namespace

int ShownItemCount(const Settings& settings) {
    return std::min<int>(settings.ItemCount, MaxMenuItems);
}

void ChooseMenuLayout(Reader& reader) {
    Settings& settings = reader.settings;
    MenuLayout& layout = reader.layout;
    const int count = ShownItemCount(settings);
    if (count == 0) return;  // an empty menu: nothing to place

    const auto shape = std::find_if(LayoutTable.begin(), LayoutTable.end(), [count](const auto& s) {
        return count >= s.fewestItems && count <= s.mostItems;
    });
    if (shape != LayoutTable.end()) {
        SetGrid(layout, shape->columns, shape->rowsPerColumn);
        for (int k = 1; k <= shape->columns; ++k) {
            if (settings.GridColumns[k] == 0)
                settings.GridColumns[k] = shape->defaultColumns[k - 1];
        }
    } else {
        SetGrid(layout, (count + WideRows - 1) / WideRows, WideRows);
        std::copy(WideColumns.begin(), WideColumns.end(), settings.GridColumns.begin() + 1);
    }
    PlaceItems(layout, settings, count);
}

void PaintMenuItems(Reader& reader) {
    const ColourPair colours = reader.settings.MenuItemColours;
    for (int item = 1; item <= ShownItemCount(reader.settings); ++item) {
        reader.console.WriteAt(reader.layout.ItemColumn[item] - 1, reader.layout.ItemRow[item],
                               ItemCells(reader, item), colours.foreground, colours.background);
    }
}

void HighlightSelectedItem(Reader& reader) {
    WriteItemAtCursor(reader, reader.SelectedItem, reader.settings.HighlightBarColours);
}

bool MoveAllowed(int count, MenuMove move) {
    const bool across = move == MenuMove::Right || move == MenuMove::Left;
    return count > 0 && !(across && count <= 17);
}

int MovedSelection(const MenuLayout& layout, int count, int selected, MenuMove move) {
    switch (move) {
        case MenuMove::Back:
            return selected == 1 ? count : selected - 1;
        case MenuMove::On:
            return selected == count ? 1 : selected + 1;
        case MenuMove::Right:
            return ItemToTheRight(layout, count, selected);
        case MenuMove::Left:
            return ItemToTheLeft(layout, count, selected);
        case MenuMove::First:
            return 1;
        case MenuMove::Last:
            return count;
    }
    return selected;
}

void MoveHighlight(Reader& reader, MenuMove move) {
    Console& console = reader.console;
    const int count = ShownItemCount(reader.settings);
    if (!MoveAllowed(count, move)) {
        console.BeepInvalid();
        return;
    }
    ShowHighlightMove(reader, MovedSelection(reader.layout, count, reader.SelectedItem, move),
                      move == MenuMove::First || move == MenuMove::Last);
}

void MoveHighlightTo(Reader& reader, int item) {
    if (IsShownItem(reader, item)) ShowHighlightMove(reader, item, false);
}

void AddItemAreas(const Reader& reader, std::vector<MouseArea>& areas) {
    const auto add = [&](int item, std::string_view key) {
        const int first = reader.layout.ItemColumn[item] - 1;
        const int width = static_cast<int>(ItemCells(reader, item).size());
        areas.push_back({MouseEvent::Kind::Click, reader.layout.ItemRow[item], first,
                         first + width - 1, key, item});
    };
    if (IsShownItem(reader, reader.SelectedItem)) add(reader.SelectedItem, "Enter");
    for (int item = ShownItemCount(reader.settings); item >= 1; --item) add(item, "");
}

}  // namespace vellumark
