// The mouse on every screen that answers it, each action checked against the keys it
// stands for: the same cells, tones, state and files, from a collection of 20 items
// (two columns of 11 at 17 and 45, from row 8) whose documents have three pages in
// two sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/settings_file.h"
#include "screens/menu_grid.h"
#include "screens/menu_screen.h"
#include "screens/settings_screens.h"
#include "shell/startup.h"
#include "test_collection.h"

namespace vellumark::testing {
namespace {

// What a script left behind.
struct Outcome {
    ScreenImage screen{};
    std::vector<std::pair<int, int>> tones;
    int bells = 0;
    int selectedItem = 0;
    int document = 0;
    int page = 0;
    std::string printed;
    std::map<std::string, std::string> files;  // every file of the collection folder
};

std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// Runs the menu loop of a freshly loaded collection on `script`; `changes` replace lines
// of its MENU.DAT (line number, text).
Outcome Play(std::string_view script,
             const std::vector<std::pair<int, std::string>>& changes = {}) {
    TestReader t;
    std::vector<std::string> lines = MenuDatLines(20);
    for (const auto& [line, text] : changes) lines[static_cast<std::size_t>(line - 1)] = text;
    WriteMenuDat(t.directory.path(), lines);
    for (int n = 1; n <= 22; ++n) {
        const std::string name = "document " + std::to_string(n);
        WriteDocument(t.directory.path(), n, "Document " + std::to_string(n),
                      {{name + " page 1", 40}, {name + " page 2", 50}, {name + " page 3", 50}}, 1);
    }
    SettingsFile loaded = LoadSettings(t.directory.path(), t.clock.year, t.reader.console);
    t.reader.settings = loaded.settings;
    t.reader.menuItems = loaded.items;
    t.reader.settingsPath = loaded.path;
    PaintMenuScreen(t.reader.console, t.reader.settings);
    ChooseMenuLayout(t.reader);
    PaintMenuItems(t.reader);
    HighlightSelectedItem(t.reader);

    t.terminal.Type(script);
    EXPECT_THROW(MenuLoop(t.reader), ScriptEnded) << script;
    return {t.console().Screen(),
            t.tones.tones,
            t.terminal.bells,
            t.reader.SelectedItem,
            t.reader.viewer.CurrentDocument,
            t.reader.viewer.CurrentPage,
            t.printer.bytes,
            FilesIn(t.directory.path())};
}

// Every screen row that differs, for a failure message.
std::string RowsThatDiffer(const ScreenImage& a, const ScreenImage& b) {
    std::string rows;
    for (int row = 1; row <= ScreenRows; ++row) {
        const std::string left = ImageText(a, 1, row, ScreenColumns);
        const std::string right = ImageText(b, 1, row, ScreenColumns);
        bool same = left == right;
        for (int column = 1; same && column <= ScreenColumns; ++column) {
            same = a[CellOffset(column, row) + 1] == b[CellOffset(column, row) + 1];
        }
        if (!same) rows += "row " + std::to_string(row) + ":\n  " + left + "\n  " + right + "\n";
    }
    return rows;
}

struct Equivalence {
    std::string_view mouse;
    std::string_view keys;  // what the mouse actions stand for
};

void ExpectSameOutcomes(const Equivalence& c,
                        const std::vector<std::pair<int, std::string>>& changes = {}) {
    SCOPED_TRACE(std::string(c.mouse) + " as " + std::string(c.keys));
    const Outcome mouse = Play(c.mouse, changes);
    const Outcome keys = Play(c.keys, changes);
    EXPECT_TRUE(mouse.screen == keys.screen) << RowsThatDiffer(mouse.screen, keys.screen);
    EXPECT_EQ(mouse.tones, keys.tones);
    EXPECT_EQ(mouse.bells, keys.bells);
    EXPECT_EQ(mouse.selectedItem, keys.selectedItem);
    EXPECT_EQ(mouse.document, keys.document);
    EXPECT_EQ(mouse.page, keys.page);
    EXPECT_EQ(mouse.printed, keys.printed);
    EXPECT_EQ(mouse.files, keys.files);
}

TEST(MouseOnTheMenu, ActionsAreTheKeysTheyStandFor) {
    const Equivalence cases[] = {
        {"WheelDown WheelDown WheelUp", "Down Down Up"},
        {"WheelUp", "Up"},
        {"Click(19,9)", "Down"},   // item 2, not highlighted
        {"Click(44,16)", "End"},   // item 20 by its leading blank
        {"Click(52,16)", "End"},   // and by its trailing one
        {"Click(20,8)", "Enter"},  // the highlighted item 1
        {"Click(19,9) Click(23,9) Esc", "Down Enter Esc"},
        {"Click(3,2)", "Esc"},
        {"Click(7,2)", "Esc"},
        {"Click(11,2)", "F"},
        {"Click(14,2)", "F"},
        {"Click(18,2) Esc", "I Esc"},
        {"Click(28,2)", "I"},
        {"Click(32,2)", "D"},
        {"Click(43,2)", "D"},
        {"Click(47,2)", "O"},
        {"Click(53,2)", "O"},
    };
    for (const Equivalence& c : cases) ExpectSameOutcomes(c);
}

TEST(MouseOnTheMenu, AClickOnAnItemMovesWithOneMoveTone) {
    const Outcome outcome = Play("Click(50,10)");  // item 14
    EXPECT_EQ(outcome.selectedItem, 14);
    EXPECT_EQ(outcome.tones, (std::vector<std::pair<int, int>>{{650, 10}}));
}

TEST(MouseOnTheMenu, EverywhereElseItIsNothing) {
    // Around the words and items, the pattern, the hint and footer lines; Options where
    // the collection does not offer them; the wheel on an empty menu, where Down rings.
    ExpectSameOutcomes(
        {"Click(1,1) Click(2,2) Click(8,2) Click(15,2) Click(44,2) Click(54,2) "
         "Click(70,2) Click(15,8) Click(24,8) Click(30,13) Click(40,24) "
         "Click(40,25) Click(16,19)",
         ""});
    ExpectSameOutcomes({"Click(47,2)", ""}, {{6, "0"}});
    ExpectSameOutcomes({"WheelDown WheelUp", ""}, {{4, "0"}});
}

TEST(MouseOnTheMenu, QuestionsBoxesAndFieldsTakeNoMouse) {
    const Equivalence cases[] = {
        {"Esc Click(40,12) Click(38,12) WheelDown", "Esc"},  // the quit question
        {"F10 Click(40,12) WheelUp", "F10"},                 // the about box waits for any key
        {"F Click(40,12) WheelDown 'page' Click(3,2) '3'", "F 'page3'"},  // the find field
    };
    for (const Equivalence& c : cases) ExpectSameOutcomes(c);
}

TEST(MouseOnTheMenu, ASearchRunsOnOverMouseActionsAndThrowsThemAway) {
    // Typed ahead, the actions wait while the search looks for Esc.
    ExpectSameOutcomes(
        {"F 'document' Space '9' Space 'page' Space '3' Enter ^WheelDown ^Click(3,2)",
         "F 'document' Space '9' Space 'page' Space '3' Enter"});
    const Outcome found = Play("F 'document' Space '9' Space 'page' Space '3' Enter ^Click(3,2)");
    EXPECT_EQ(found.document, 9);
    EXPECT_EQ(found.page, 3);
}

TEST(MouseInTheViewer, TheWheelPagesButNeverLeavesTheDocument) {
    const Equivalence cases[] = {
        {"Enter WheelDown", "Enter PgDn"},
        {"Enter WheelDown WheelDown WheelDown WheelDown", "Enter PgDn PgDn"},
        {"Enter WheelUp", "Enter"},
        {"Enter End WheelDown WheelUp", "Enter End PgUp"},
        {"Enter PgDn WheelUp WheelUp", "Enter PgDn PgUp"},
    };
    for (const Equivalence& c : cases) ExpectSameOutcomes(c);
}

TEST(MouseInTheViewer, CommandWordsAreTheirKeys) {
    const Equivalence cases[] = {
        {"Enter Click(3,2)", "Enter Esc"},
        {"Enter Click(12,2)", "Enter F"},
        {"Enter Click(18,2)", "Enter C"},
        {"Enter Click(34,2)", "Enter R"},
        {"Enter Click(42,2)", "Enter P"},
        {"Enter Click(46,2)", "Enter S"},
        {"Enter Click(8,2) Click(40,5) Click(50,2) Click(70,2) Click(40,24)", "Enter"},
    };
    for (const Equivalence& c : cases) ExpectSameOutcomes(c);
    ExpectSameOutcomes({"Enter Click(38,2) Click(46,2)", "Enter"}, {{5, "0"}});
}

TEST(MouseInDropDownMenus, AClickOnAnEntryMovesThereAndChoosesIt) {
    // Print's entries on rows 4 and 5 from column 37, Save's from column 45.
    const Equivalence cases[] = {
        {"Enter Click(38,2) Click(37,4)", "Enter P Enter"},
        {"Enter Click(38,2) Click(56,5)", "Enter P Down Enter"},
        {"Enter Click(46,2) Click(45,5)", "Enter S End Enter"},
        {"Enter Click(46,2) Click(50,4)", "Enter S Enter"},
        {"Enter Click(46,2) Click(44,4) Click(64,4) Click(50,3) Click(50,6) WheelDown "
         "Click(46,2)",
         "Enter S"},
    };
    for (const Equivalence& c : cases) ExpectSameOutcomes(c);
}

TEST(MouseInTheOptionsMenu, AClickOnAnEntryMovesThereAndRunsIt) {
    // Entries on rows 4 to 12 from column 46, 20 wide.
    const Equivalence cases[] = {
        {"Click(47,2) Click(46,4)", "O Enter"},
        {"Click(47,2) Click(65,5)", "O Down Enter"},
        {"Click(47,2) Click(50,12)", "O End Enter"},
        {"Click(47,2) Click(45,4) Click(66,4) Click(50,3) Click(50,13) WheelDown", "O"},
    };
    for (const Equivalence& c : cases) ExpectSameOutcomes(c);
}

TEST(MouseInTheOptionsMenu, AClickOnSoundOffSwitchesItOffInTheSettingsFile) {
    const Outcome outcome = Play("Click(47,2) Click(50,10)");
    EXPECT_EQ(ParseSettingsText(outcome.files.at("MENU.DAT"), std::nullopt).settings.SoundOn, 0);
    // O, the move to the seventh entry, Enter; then the sound is off.
    EXPECT_EQ(outcome.tones, (std::vector<std::pair<int, int>>{{1200, 50}, {650, 10}, {1200, 50}}));
}

}  // namespace
}  // namespace vellumark::testing
