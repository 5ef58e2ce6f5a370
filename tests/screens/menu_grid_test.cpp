/*
 * Checks where menu items are placed, how keys move the highlight, and which cells are repainted
 * on the way. ChooseMenuLayout turns the item count and the start columns in the settings into a
 * grid, which must exist before items are painted or keys are handled. Two tables of cases, for
 * layouts and for moves, feed the parameterised tests; the plain tests look at the grid values,
 * the way of painting and the empty menu. Items count from 1 and run down a column before the next
 * one begins.
 */
#include "screens/menu_grid.h"

#include <array>
#include <vector>

#include "menu_fixture.h"
#include "screens/menu_screen.h"

namespace vellumark::testing {
namespace {

struct Place {
    int item;
    int column;
    int row;
};

struct LayoutCase {
    int itemCount;
    std::array<std::uint8_t, 4> columnsInFile;
    int rowsPerColumn;
    std::vector<Place> places;                // first and last item of each column
    std::array<std::uint8_t, 6> gridColumns;  // GridColumns 1..6 afterwards
};

// GoogleTest finds this overload by the parameter's type and prints its text for a case instead of
// the raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.itemCount << " items";
}

class MenuLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MenuLayoutTable, PlacesItemsTopToBottomThenLeftToRight) {
    const LayoutCase& c = GetParam();
    MenuReader t(c.itemCount);
    // The file's four start columns go to entries 1 to 4; entry 0 is left alone because columns
    // count from 1.
    std::copy(c.columnsInFile.begin(), c.columnsInFile.end(),
              t.reader.settings.GridColumns.begin() + 1);
    ChooseMenuLayout(t.reader);

    EXPECT_EQ(t.reader.layout.RowsPerColumn, c.rowsPerColumn);
    for (const Place& p : c.places) {
        EXPECT_EQ(t.reader.layout.ItemColumn[p.item], p.column) << "item " << p.item;
        EXPECT_EQ(t.reader.layout.ItemRow[p.item], p.row) << "item " << p.item;
    }
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(t.reader.settings.GridColumns[k], c.gridColumns[k - 1]) << "GridColumns " << k;
    }
}

// An item's place follows from its number less 1, divided by the rows per column. Item 70 with 19
// rows gives 69 / 19 = 3, remainder 12: the fourth column, at 61, and row 4 + 12 = 16. The rows
// are centred on row 13, so 19 rows start at 4 and 3 rows at 12.
INSTANTIATE_TEST_SUITE_P(
    Counts, MenuLayoutTable,
    ::testing::Values(
        LayoutCase{1, {0, 0, 0, 0}, 3, {{1, 30, 12}}, {30, 0, 0, 0, 0, 0}},
        LayoutCase{3, {0, 0, 0, 0}, 3, {{1, 30, 12}, {3, 30, 14}}, {30, 0, 0, 0, 0, 0}},
        LayoutCase{10, {0, 0, 0, 0}, 11, {{1, 30, 8}, {10, 30, 17}}, {30, 0, 0, 0, 0, 0}},
        LayoutCase{17, {0, 0, 0, 0}, 17, {{1, 30, 5}, {17, 30, 21}}, {30, 0, 0, 0, 0, 0}},
        LayoutCase{18,
                   {0, 0, 0, 0},
                   9,
                   {{1, 17, 9}, {9, 17, 17}, {10, 45, 9}, {18, 45, 17}},
                   {17, 45, 0, 0, 0, 0}},
        // A start column from the file stays; the one left at 0 takes the default.
        LayoutCase{31,
                   {5, 0, 0, 0},
                   17,
                   {{1, 5, 5}, {17, 5, 21}, {18, 45, 5}, {31, 45, 18}},
                   {5, 45, 0, 0, 0, 0}},
        LayoutCase{52,
                   {0, 0, 0, 0},
                   13,
                   {{1, 7, 7}, {13, 7, 19}, {14, 25, 7}, {27, 43, 7}, {40, 61, 7}, {52, 61, 19}},
                   {7, 25, 43, 61, 0, 0}},
        LayoutCase{70,
                   {7, 25, 43, 61},
                   19,
                   {{1, 7, 4},
                    {19, 7, 22},
                    {20, 25, 4},
                    {38, 25, 22},
                    {39, 43, 4},
                    {57, 43, 22},
                    {58, 61, 4},
                    {70, 61, 16}},
                   {7, 25, 43, 61, 0, 0}},
        // The full menu keeps its own columns whatever the file holds.
        LayoutCase{103,
                   {10, 20, 30, 40},
                   19,
                   {{1, 4, 4},
                    {19, 4, 22},
                    {20, 17, 4},
                    {39, 30, 4},
                    {58, 43, 4},
                    {77, 56, 4},
                    {96, 69, 4},
                    {103, 69, 11}},
                   {4, 17, 30, 43, 56, 69}},
        // Counts without a layout of their own take the full menu's columns as far as
        // they fill them; more than 103 show the first 103.
        LayoutCase{77, {10, 20, 30, 40}, 19, {{76, 43, 22}, {77, 56, 4}}, {4, 17, 30, 43, 56, 69}},
        LayoutCase{102, {0, 0, 0, 0}, 19, {{95, 56, 22}, {102, 69, 10}}, {4, 17, 30, 43, 56, 69}},
        LayoutCase{200, {0, 0, 0, 0}, 19, {{103, 69, 11}}, {4, 17, 30, 43, 56, 69}}));

// GridSlots counts the empty places of a short last column too: 70 items in columns of 19 need
// four columns, so 4 * 19 = 76 slots, of which 76 - 19 = 57 lie before the last column. With one
// column nothing lies before it, hence 0.
TEST(MenuLayout, GridValuesOfRightAndLeft) {
    struct Case {
        int count;
        int R, T, L;
    };
    for (const Case c : {Case{70, 19, 76, 57}, Case{31, 17, 34, 17}, Case{103, 19, 114, 95},
                         Case{77, 19, 95, 76}, Case{10, 11, 11, 0}}) {
        MenuReader t(c.count);
        ChooseMenuLayout(t.reader);
        EXPECT_EQ(t.reader.layout.RowsPerColumn, c.R) << c.count;
        EXPECT_EQ(t.reader.layout.GridSlots, c.T) << c.count;
        EXPECT_EQ(t.reader.layout.SlotsBeforeLastColumn, c.L) << c.count;
    }
}

struct MoveCase {
    int itemCount;
    int start;
    const char* key;
    int expected;
    bool refused;  // BeepInvalid and nothing else
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.itemCount << " items, " << c.key << " on " << c.start;
}

class HighlightMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(HighlightMoves, LandOnTheExpectedItem) {
    const MoveCase& c = GetParam();
    MenuReader t(c.itemCount);
    if (c.itemCount == 70) t.reader.settings.GridColumns = {0, 7, 25, 43, 61, 0, 0};
    t.reader.SelectedItem = static_cast<std::uint16_t>(c.start);
    t.ShowMenu();
    // Taken after the menu is painted, so a refused key can be shown to change no cell.
    const ScreenImage before = t.console().Screen();

    t.RunMenu(c.key);

    EXPECT_EQ(t.reader.SelectedItem, c.expected);
    // Leaving here also keeps the checks below away from the empty menu, which has no item to look
    // up.
    if (c.refused) {
        EXPECT_EQ(t.tones.tones, (std::vector<std::pair<int, int>>{{180, 60}}));
        EXPECT_EQ(t.console().Screen(), before);
        return;
    }
    // A move that ends on the item it started from still sounds the move tone, as Home on item 1
    // does, and is not a refusal.
    EXPECT_EQ(t.tones.tones, (std::vector<std::pair<int, int>>{{650, 10}}));
    const Settings& s = t.reader.settings;
    EXPECT_EQ(t.ItemAttribute(c.expected), Attribute(s.HighlightBarColours));
    // The bar covers a space on either side of the text, so it starts one column before the item's
    // own column.
    const std::string cells = " Item " + std::to_string(c.expected) + " ";
    EXPECT_EQ(t.TextAt(t.reader.layout.ItemColumn[c.expected] - 1,
                       t.reader.layout.ItemRow[c.expected], static_cast<int>(cells.size())),
              cells);
    // When the highlight comes back to the same item, that item keeps the bar colours and there is
    // no old place to check.
    if (c.start != c.expected) {
        EXPECT_EQ(t.ItemAttribute(c.start), Attribute(s.MenuItemColours));
    }
    EXPECT_EQ(t.console().CurrentTextColours(), Attribute(s.MenuItemColours));
}

// Right adds the rows per column and wraps at the slot count, skipping an empty slot. From 68 of
// 70, 68 + 19 = 87 wraps to 87 - 76 = 11. From 55, slot 74 is empty, so the next step gives 93 -
// 76 = 17. Left mirrors this: 5 - 19 + 76 = 62. With 31 items, 15 + 17 = 32 is empty and 49 - 34
// leads back to 15.
INSTANTIATE_TEST_SUITE_P(
    Keys, HighlightMoves,
    ::testing::Values(
        // Four columns of 19, the last holding 13.
        MoveCase{70, 30, "Right", 49, false}, MoveCase{70, 49, "Right", 68, false},
        MoveCase{70, 68, "Right", 11, false}, MoveCase{70, 55, "Right", 17, false},
        MoveCase{70, 17, "Left", 55, false}, MoveCase{70, 5, "Left", 62, false},
        MoveCase{70, 30, "Home", 1, false}, MoveCase{70, 30, "End", 70, false},
        MoveCase{70, 1, "Home", 1, false},
        // Two columns of 17, the second holding 14: rows 15 to 17 have one slot.
        MoveCase{31, 15, "Right", 15, false}, MoveCase{31, 16, "Right", 16, false},
        MoveCase{31, 17, "Right", 17, false}, MoveCase{31, 15, "Left", 15, false},
        MoveCase{31, 16, "Left", 16, false}, MoveCase{31, 17, "Left", 17, false},
        MoveCase{31, 1, "Right", 18, false}, MoveCase{31, 18, "Right", 1, false},
        MoveCase{31, 14, "Left", 31, false}, MoveCase{18, 1, "Right", 10, false},
        MoveCase{18, 10, "Right", 1, false}, MoveCase{18, 1, "Left", 10, false},
        // One column: across is refused.
        MoveCase{17, 5, "Right", 5, true}, MoveCase{17, 5, "Left", 5, true},
        MoveCase{1, 1, "Up", 1, false}, MoveCase{1, 1, "Down", 1, false},
        MoveCase{10, 10, "Down", 1, false}, MoveCase{10, 1, "Up", 10, false},
        MoveCase{10, 3, "PgDn", 4, false}, MoveCase{10, 3, "PgUp", 2, false},
        // Five columns of the full menu's geometry, the last holding 1.
        MoveCase{77, 77, "Right", 1, false}, MoveCase{77, 59, "Right", 2, false},
        MoveCase{77, 2, "Left", 59, false}, MoveCase{77, 1, "Left", 77, false},
        MoveCase{200, 100, "End", 103, false},
        // An empty menu has nothing to move to or open.
        MoveCase{0, 1, "Down", 1, true}, MoveCase{0, 1, "Home", 1, true},
        MoveCase{0, 1, "Enter", 1, true}));

TEST(HighlightMoves, HomeAndEndRepaintEveryItemByDirectWrites) {
    // A foreground above 15 carries into the background by a direct write but blinks by
    // a cursor write, which tells the two ways of painting apart.
    MenuReader t(10);
    t.reader.settings.MenuItemColours = {20, 1};
    t.ShowMenu();
    // 20 + 16 * 1 = 36 is 0x24, which shows as foreground 4 on background 2. At the cursor the
    // same colours keep background 1 and set the blink bit, giving 0x94.
    const std::uint8_t direct = 20 + 16;
    const std::uint8_t byCursor = 0x80 | 0x10 | 4;
    // Ten items start at row 8, so item 5 is at row 12, and its cells begin at 30 - 1 = 29. The
    // wrong text stays until something repaints that item.
    t.console().WriteAt(29, 12, " Xxxx 5 ", 7, 0);  // spoil item 5

    t.RunMenu("Down");  // 1 -> 2: item 1 repainted at the cursor, item 5 left alone
    EXPECT_EQ(t.ItemAttribute(1), byCursor);
    EXPECT_EQ(t.TextAt(29, 12, 8), " Xxxx 5 ");
    EXPECT_EQ(t.ItemAttribute(3), direct);

    t.RunMenu("End");
    EXPECT_EQ(t.TextAt(29, 12, 8), " Item 5 ");
    // Item 10 is left out because it now carries the highlight.
    for (int item = 1; item <= 9; ++item) EXPECT_EQ(t.ItemAttribute(item), direct) << item;
    EXPECT_EQ(t.TextAt(29, 17, 9), " Item 10 ");
    EXPECT_EQ(t.AttributeAt(29, 17) & 0x0F, t.reader.settings.HighlightBarColours.foreground);
}

// The steps are called one by one so that the screen can be kept after the background is painted
// and before the items would be. With no items, neither painting nor highlighting may touch a
// cell.
TEST(HighlightMoves, EmptyMenuPaintsNoItems) {
    MenuReader t(0);
    PaintMenuScreen(t.console(), t.reader.settings);
    const ScreenImage background = t.console().Screen();
    ChooseMenuLayout(t.reader);
    PaintMenuItems(t.reader);
    HighlightSelectedItem(t.reader);
    EXPECT_EQ(t.console().Screen(), background);
}

}  // namespace
}  // namespace vellumark::testing
