/*
 * Exercises the console against a scripted terminal and a recording tone device. Most cases build
 * a new TestReader, act through its console and then compare the characters and colour attributes
 * of single cells, the cursor, or what reached the terminal. An attribute holds the foreground in
 * its low four bits, the background above it and the blink in the top bit. Direct writes, writes
 * at the cursor and writes into stores are tested apart because they treat colours and the
 * screen's edge differently. Key cases feed a script of keys and check both the name and the raw
 * code.
 */
#include <gtest/gtest.h>

#include <functional>

#include "test_collection.h"

namespace vellumark::testing {
namespace {

// A console over its own settings, terminal and tone device, for the cases where a
// TestReader's fixed pieces do not fit.
struct BareConsole {
    // Members are initialised in the order they are declared, so the settings, terminal and tones
    // have to stay above the console that is built from them.
    explicit BareConsole(std::string_view script = "", bool hasSoundDevice = true)
        : terminal(script),
          tones(hasSoundDevice),
          console(terminal, tones, settings.SoundOn, settings.HotKeyColour) {}
    Settings settings;
    ScriptedTerminal terminal;
    RecordingToneDevice tones;
    Console console;
};

// Of 85 characters 80 fill row 3 and five run on into row 4, where the sixth cell is still blank.
// Background 1 and foreground 7 make 0x17.
TEST(ConsoleWrites, WriteAtRunsOnIntoTheNextRow) {
    TestReader t;
    t.console().WriteAt(1, 3, std::string(85, 'x'), 7, 1);
    EXPECT_EQ(t.TextAt(1, 3, 80), std::string(80, 'x'));
    EXPECT_EQ(t.TextAt(1, 4, 6), "xxxxx ");
    EXPECT_EQ(t.AttributeAt(5, 4), 0x17);
}

TEST(ConsoleWrites, WritesThatDoNotFitOnTheScreenAreCounted) {
    struct Case {
        int column;
        int row;
        std::size_t length;
        int counted;
    };
    // From column 71 of row 25 ten cells remain, so length 10 fits and 11 is counted. A start off
    // the screen counts even for an empty text, as the case at column 81 shows.
    const Case cases[] = {
        {1, 1, 2000, 0}, {71, 25, 10, 0}, {71, 25, 11, 1}, {81, 1, 0, 1},
        {1, 26, 1, 1},   {0, 5, 1, 1},    {80, 25, 1, 0},  {80, 25, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + " length " +
                     std::to_string(c.length));
        TestReader t;
        t.console().WriteAt(c.column, c.row, std::string(c.length, 'x'), 7, 0);
        EXPECT_EQ(t.console().OffScreenDraws(), c.counted);
        t.console().StoreWriteAt(StoreId::Store3, c.column, c.row, std::string(c.length, 'x'), 7,
                                 0);
        // Screen and store writes share one counter, so the same misfit made twice doubles it.
        EXPECT_EQ(t.console().OffScreenDraws(), 2 * c.counted);
    }
}

// A direct write adds background times 16 to the foreground and keeps the low byte: 17 on 1 gives
// 16 + 17 = 33. The cursor colours are put together from parts instead, with four bits of
// foreground, a blink for a foreground above 15 and three bits of background, so the same pair
// gives 0x91.
TEST(ConsoleWrites, DirectAndCursorColourRules) {
    struct Case {
        const char* what;
        int foreground;
        int background;
        std::uint8_t direct;
        std::uint8_t cursor;
    };
    const Case cases[] = {
        {"in range", 14, 1, 0x1E, 0x1E},
        {"black on light grey", 0, 7, 0x70, 0x70},
        {"foreground 17 carries into the background", 17, 1, 33, 0x91},
        {"foreground 31", 31, 0, 0x1F, 0x8F},
        {"blinking by adding 128", 128 + 4, 7, 0xF4, 0xF4},
        {"background above 7", 15, 9, 0x9F, 0x1F},
        {"white on light grey blinking", 128 + 15, 7, 0xFF, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader t;
        Console& console = t.console();
        console.WriteAt(1, 1, "a", c.foreground, c.background);
        EXPECT_EQ(t.AttributeAt(1, 1), c.direct);
        console.SetTextBackground(c.background);
        console.SetTextColour(c.foreground);
        EXPECT_EQ(console.CurrentTextColours(), c.cursor);
        // The cursor write goes to row 2, apart from the cell written directly.
        console.MoveCursor(1, 2);
        console.WriteAtCursor("b");
        EXPECT_EQ(t.AttributeAt(1, 2), c.cursor);
    }
}

// Foreground and blink are replaced together, while the background is kept apart from them. Colour
// 20 is blink plus 4, so adding background 2 gives 0xA4; background 15 is cut to 7, which with
// foreground 12 gives 0x7C.
TEST(ConsoleWrites, ANewForegroundKeepsOnlyTheBackground) {
    struct Case {
        const char* what;
        std::function<void(Console&)> steps;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"a plain colour stops a blink",
         [](Console& c) {
             c.SetTextColour(17);
             c.SetTextColour(7);
         },
         0x07},
        {"the background stays",
         [](Console& c) {
             c.SetTextBackground(3);
             c.SetTextColour(20);
             c.SetTextColour(2);
         },
         0x32},
        {"a new background keeps the blink",
         [](Console& c) {
             c.SetTextColour(20);
             c.SetTextBackground(2);
         },
         0xA4},
        {"a new background keeps the foreground",
         [](Console& c) {
             c.SetTextColour(12);
             c.SetTextBackground(15);
         },
         0x7C},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader t;
        c.steps(t.console());
        EXPECT_EQ(t.console().CurrentTextColours(), c.expected);
    }
}

TEST(ConsoleWrites, ClearScreenBlanksEveryCellInTheTextColoursAndHomesTheCursor) {
    TestReader t;
    Console& console = t.console();
    // Fills all 80 by 25 cells in other colours first, so that a cell the clearing missed would
    // show.
    console.WriteAt(1, 1, std::string(2000, 'x'), 15, 4);
    console.MoveCursor(40, 20);
    console.SetTextColour(14);
    console.SetTextBackground(1);
    console.ClearScreen();
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(t.TextAt(1, row, 80), std::string(80, ' '));
        EXPECT_EQ(t.AttributeAt(1, row), 0x1E);
        EXPECT_EQ(t.AttributeAt(80, row), 0x1E);
    }
    EXPECT_EQ(console.Cursor().column, 1);
    EXPECT_EQ(console.Cursor().row, 1);
}

TEST(ConsoleBoxes, DrawBoxFillsTheAreaAndFramesItOneColumnInside) {
    TestReader t;
    t.reader.settings.HotKeyColour = 14;
    Console& console = t.console();
    console.WriteAt(1, 11, std::string(80 * 5, '.'), 7, 0);
    // The box covers columns 21 to 60 of rows 12 to 14. Its frame stands in columns 22 and 59,
    // which leaves 36 cells between the corners.
    console.DrawBox(21, 12, 40, 3, 0, 7);

    // Reading 42 cells from column 20 takes in one cell beyond each side of the box, where the
    // dots must survive.
    EXPECT_EQ(t.TextAt(20, 12, 42), ". \xDA" + std::string(36, '\xC4') + "\xBF .");
    EXPECT_EQ(t.TextAt(20, 13, 42), ". \xB3" + std::string(36, ' ') + "\xB3 .");
    EXPECT_EQ(t.TextAt(20, 14, 42), ". \xC0" + std::string(36, '\xC4') + "\xD9 .");
    EXPECT_EQ(t.TextAt(20, 11, 42), std::string(42, '.'));
    EXPECT_EQ(t.TextAt(20, 15, 42), std::string(42, '.'));
    for (int row = 12; row <= 14; ++row) {
        for (int column = 21; column <= 60; ++column) {
            // Columns 22 and 59 belong to the frame on all three rows, corners included; the cells
            // between them only on the top and bottom rows.
            const bool frame =
                (column == 22 || column == 59) || (row != 13 && column > 22 && column < 59);
            EXPECT_EQ(t.AttributeAt(column, row), frame ? 0x7E : 0x70) << column << "," << row;
        }
        EXPECT_EQ(t.AttributeAt(20, row), 0x07);
        EXPECT_EQ(t.AttributeAt(61, row), 0x07);
    }
    EXPECT_EQ(console.CurrentTextColours(), 0x7E);  // HotKeyColour on the box background
}

TEST(ConsoleBoxes, AFrameColourGivenOutrightWinsOverHotKeyColour) {
    TestReader t;
    t.reader.settings.HotKeyColour = 14;
    // The last argument is the frame colour. Black on 7 gives 0x70, where HotKeyColour would have
    // given 0x7E. The box spans columns 18 to 61, so its frame corners are at columns 19 and 60.
    t.console().DrawBox(18, 12, 44, 4, 0, 7, 0);
    EXPECT_EQ(t.TextAt(19, 12, 1), "\xDA");
    EXPECT_EQ(t.AttributeAt(19, 12), 0x70);
    EXPECT_EQ(t.AttributeAt(60, 15), 0x70);
}

TEST(ConsoleStores, ASavedScreenComesBackExactlyAfterABox) {
    TestReader t;
    Console& console = t.console();
    // Each row gets its own letter, and the colours change from row to row, so a row restored to
    // the wrong place or with lost attributes would be noticed.
    for (int row = 1; row <= 25; ++row)
        console.WriteAt(1, row, std::string(80, char('A' + row)), row % 16, row % 8);
    const ScreenImage before = console.Screen();
    console.SaveScreen(StoreId::Store2);
    console.DrawBox(21, 12, 40, 3, 0, 7);
    console.StoreWriteAt(StoreId::Store3, 1, 1, "elsewhere", 1, 2);
    // Without a visible change the comparison after the restore would prove nothing.
    ASSERT_NE(console.Screen(), before);
    console.RestoreScreen(StoreId::Store2);
    EXPECT_EQ(console.Screen(), before);
    EXPECT_EQ(console.Store(StoreId::Store2), before);
}

TEST(ConsoleStores, StoreWriteAtWritesOnlyIntoItsStore) {
    TestReader t;
    Console& console = t.console();
    // Both stores start as copies of the screen, so a write that strays into Store3 shows up as a
    // difference.
    console.SaveScreen(StoreId::Store3);
    console.SaveScreen(StoreId::Store4);
    const ScreenImage screen = console.Screen();
    console.StoreWriteAt(StoreId::Store4, 79, 2, "four", 17, 1);
    EXPECT_EQ(console.Screen(), screen);
    EXPECT_EQ(console.Store(StoreId::Store3), screen);
    EXPECT_EQ(ImageText(console.Store(StoreId::Store4), 79, 2, 4), "four");
    // The text starts in column 79, so its third letter lands in column 1 of row 3. The attribute
    // follows the direct rule, 16 + 17 = 33.
    EXPECT_EQ(console.Store(StoreId::Store4)[CellOffset(1, 3) + 1], 33);
    console.RestoreScreen(StoreId::Store4);
    EXPECT_EQ(t.TextAt(79, 2, 4), "four");
}

TEST(ConsoleCursor, WriteAtCursorWrapsAtColumn80) {
    TestReader t;
    Console& console = t.console();
    console.SetTextColour(14);
    console.SetTextBackground(1);
    console.MoveCursor(78, 3);
    // Three letters fill columns 78 to 80 and the fourth opens row 4, leaving the cursor just
    // after it in column 2.
    console.WriteAtCursor("abcd");
    EXPECT_EQ(t.TextAt(78, 3, 3), "abc");
    EXPECT_EQ(t.TextAt(1, 4, 1), "d");
    EXPECT_EQ(t.AttributeAt(1, 4), 0x1E);
    EXPECT_EQ(console.Cursor().column, 2);
    EXPECT_EQ(console.Cursor().row, 4);
}

TEST(ConsoleCursor, WritingTheLastCellOfRow25ScrollsTheScreenUp) {
    TestReader t;
    Console& console = t.console();
    console.WriteAt(1, 1, "first row", 7, 0);
    console.WriteAt(1, 2, "second row", 7, 0);
    console.SetTextBackground(2);
    console.MoveCursor(78, 25);
    // These two letters stop at column 79, one cell short of the end, so that the next write alone
    // causes the scroll.
    console.WriteAtCursor("xy");
    EXPECT_EQ(t.TextAt(1, 1, 10), "first row ");  // nothing moves before the last cell
    EXPECT_EQ(console.OffScreenDraws(), 0);
    console.WriteAtCursor("z");
    EXPECT_EQ(t.TextAt(1, 1, 10), "second row");
    // The scroll is counted as an off-screen draw, although each letter was written to a cell of
    // the screen.
    EXPECT_EQ(console.OffScreenDraws(), 1);
    EXPECT_EQ(t.TextAt(78, 24, 3), "xyz");
    EXPECT_EQ(t.TextAt(1, 25, 80), std::string(80, ' '));
    // The new bottom row takes the current text colours, here background 2 with foreground 7.
    EXPECT_EQ(t.AttributeAt(1, 25), 0x27);
    EXPECT_EQ(console.Cursor().column, 1);
    EXPECT_EQ(console.Cursor().row, 25);
}

TEST(ConsoleCursor, MoveCursorIgnoresPositionsOffTheScreen) {
    // Some pairs have one valid coordinate, which shows that a refused move changes neither the
    // column nor the row.
    const std::pair<int, int> positions[] = {{0, 5},  {81, 5},  {5, 0},
                                             {5, 26}, {-1, -1}, {300, 300}};
    for (const auto& [column, row] : positions) {
        SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
        TestReader t;
        t.console().MoveCursor(10, 7);
        t.console().MoveCursor(column, row);
        EXPECT_EQ(t.console().Cursor().column, 10);
        EXPECT_EQ(t.console().Cursor().row, 7);
    }
    TestReader t;
    t.console().MoveCursor(80, 25);
    EXPECT_EQ(t.console().Cursor().column, 80);
    EXPECT_EQ(t.console().Cursor().row, 25);
}

TEST(ConsoleCursor, ShowAndHideReachTheTerminalBeforeTheNextKey) {
    TestReader t;
    // One key for each ReadKeyName below; the terminal's record of cursor and screen is looked at
    // after each read.
    t.terminal.Type("a a");
    t.console().ShowCursor();
    t.console().MoveCursor(5, 6);
    t.console().ReadKeyName();
    EXPECT_EQ(t.terminal.lastCursor, (CursorState{5, 6, true}));
    t.console().HideCursor();
    t.console().WriteAt(3, 3, "shown", 7, 0);
    t.console().ReadKeyName();
    EXPECT_FALSE(t.terminal.lastCursor.visible);
    EXPECT_EQ(t.terminal.lastPresented, t.console().Screen());
}

// The code is the key's byte or, after a leading 0, the scan code that follows it. So plus is 43
// when typed as a character and 78 from the keypad, yet both are named Plus. Letters are
// upper-cased in the name only: a is named A and keeps the code of the small letter.
TEST(ConsoleKeys, KeyNamesAndLastKeyCode) {
    struct Case {
        const char* keys;
        std::string name;
        std::uint8_t lastKeyCode;
    };
    const Case cases[] = {
        {"a", "A", 'a'},           {"A", "A", 'A'},
        {"z", "Z", 'z'},           {"#130", "\x82", 130},
        {"#255", "\xFF", 255},     {"+", "Plus", '+'},
        {"-", "Minus", '-'},       {"#0 #78", "Plus", 78},  // keypad + as a scan code
        {"#0 #74", "Minus", 74},                            // keypad - as a scan code
        {"Alt+F", "F", 33},        {"Alt+C", "C", 46},
        {"Alt+R", "R", 19},        {"Alt+A", "Other", 30},
        {"#0 #15", "Other", 15},    // Shift+Tab
        {"#0 #94", "Other", 94},    // Ctrl+F1
        {"#0 #104", "Other", 104},  // Alt+F1
        {"#0 #76", "Other", 76},    // keypad centre
        {"Tab", "\t", 9},          {"Ctrl+A", "\x01", 1},
        {"Ctrl+Z", "\x1A", 26},    {"#28", "\x1C", 28},
        {"Space", " ", ' '},       {"Enter", "Enter", 13},
        {"Esc", "Esc", 27},        {"Backspace", "Backspace", 8},
        {"#0 #59", "F1", 59},      {"#0 #68", "F10", 68},
        {"#0 #133", "Other", 133},  // F11
        {"#0 #72", "Up", 72},      {"#0 #81", "PgDn", 81},
        {"#0 #83", "Del", 83},     {"#0 #71", "Home", 71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TestReader t;
        t.terminal.Type(c.keys);
        EXPECT_EQ(t.console().ReadKeyName(), c.name);
        EXPECT_EQ(t.console().LastKeyCode(), c.lastKeyCode);
        // Shows that a key of two bytes was read whole, with no scan code left to pass for the
        // next key.
        EXPECT_TRUE(t.terminal.ScriptDone());
    }
}

TEST(ConsoleKeys, WaitForKeyThrowsAwayTheKeysTypedAhead) {
    struct Case {
        const char* keys;
        std::uint8_t result;
        std::uint8_t lastKeyCode;
        std::string nextName;
    };
    // A ^ marks a key that is already waiting. In the first script a and F1 are thrown away and c
    // is the answer; in the second F1 answers 0, and its scan code 59 is taken too, so the next
    // name is Y.
    const Case cases[] = {
        {"^a ^F1 c y", 'c', 'c', "Y"},
        {"^a F1 y", 0, 59, "Y"},  // the scan code is read and not named
        {"Esc y", 27, 27, "Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        TestReader t;
        t.terminal.Type(c.keys);
        // A script that starts with ^ has to report a waiting key; for the others either answer
        // passes.
        EXPECT_TRUE(t.console().KeyWaiting() || c.keys[0] != '^');
        EXPECT_EQ(t.console().WaitForKey(), c.result);
        EXPECT_EQ(t.console().LastKeyCode(), c.lastKeyCode);
        EXPECT_EQ(t.console().ReadKeyName(), c.nextName);
    }
}

TEST(ConsoleKeys, ReadRawKeyTakesAKeyTypedAhead) {
    TestReader t;
    t.terminal.Type("^x");
    EXPECT_TRUE(t.console().KeyWaiting());
    // Unlike WaitForKey, this returns the waiting key instead of discarding it, and nothing is
    // left afterwards.
    EXPECT_EQ(t.console().ReadRawKey(), 'x');
    EXPECT_FALSE(t.console().KeyWaiting());
}

TEST(ConsoleTones, OnlySoundOnOfExactlyOneSounds) {
    using Tones = std::vector<std::pair<int, int>>;
    struct Case {
        int soundOn;
        bool hasDevice;
        Tones played;
        int bells;
    };
    const Tones all = {{1200, 50}, {650, 10}, {180, 60}};
    // The value 2 stands for settings that are neither off nor exactly 1, and it has to stay as
    // silent as 0, with or without a device.
    const Case cases[] = {
        {1, true, all, 0}, {1, false, all, 1},  // without a device only the refusal rings the bell
        {0, true, {}, 0},  {0, false, {}, 0},  {2, true, {}, 0}, {2, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.soundOn) +
                     (c.hasDevice ? " with device" : " without device"));
        BareConsole bare("", c.hasDevice);
        // Set after the console was built, so the console has to follow the setting as it changes
        // and not keep its first value.
        bare.settings.SoundOn = static_cast<std::uint8_t>(c.soundOn);
        bare.console.BeepSelect();
        bare.console.BeepMove();
        bare.console.BeepInvalid();
        EXPECT_EQ(bare.tones.tones, c.played);
        EXPECT_EQ(bare.terminal.bells, c.bells);
    }
}

}  // namespace
}  // namespace vellumark::testing
