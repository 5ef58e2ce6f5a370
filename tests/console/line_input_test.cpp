/*
 * Feeds scripted keystrokes to LineInput and checks the returned text, the cancel flag, the tones
 * and the screen cells. FieldReader supplies the console, settings and entry text, and Run plays
 * one script through the field. A script with Enter or Esc lets LineInput return; one without them
 * runs dry while the field waits, so ScriptEnded leaves it in mid-edit for the test to inspect.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include "test_collection.h"

namespace vellumark::testing {
namespace {

constexpr int Column = 27;
constexpr int Row = 13;
// Foreground in the low four bits, background above them: 15 + 16 * 5 = 95. It has to match the
// colours set in FieldReader.
constexpr std::uint8_t FieldAttribute = 15 + 16 * 5;

struct FieldReader : TestReader {
    FieldReader() {
        reader.settings.SoundOn = 1;
        reader.settings.BarHighlightColours = {15, 5};
    }
    // Runs the field over `script`; false when the script ran out first.
    bool Run(std::string_view script, int maxLength = 28, std::string_view hint = {}) {
        terminal.Type(script);
        try {
            const ColourPair& field = reader.settings.BarHighlightColours;
            LineInput(console(), field.foreground, field.background, Column, Row, maxLength, text,
                      reader.CancelFlag, hint);
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }
    // Starts filled, so that a bare Enter giving an empty text proves the old one is dropped, not
    // offered for editing.
    std::string text = "old";
};

struct KeyCase {
    const char* script;
    std::string entry;
    int cancel;
    int moves;
    int invalids;
};

TEST(LineInput, KeysOfTheField) {
    // An accepted key counts as a move, and so does an erasing Backspace or Left: a b Left gives
    // three moves and leaves a. On an empty field the same two keys count as invalid.
    const KeyCase cases[] = {
        {"'hello' Enter", "hello", 0, 5, 0},
        {"'MiXed' Enter", "MiXed", 0, 5, 0},  // letters keep their case
        {"Enter", "", 0, 0, 0},
        {"'ab' Esc", "ab", 1, 2, 0},
        {"Plus Minus Enter", "", 0, 0, 2},
        {"Tab Ctrl+A Ctrl+Z Enter", "\t\x01\x1A", 0, 3, 0},
        {"x Ctrl+H Ctrl+M", "", 0, 2, 0},  // Ctrl+H is Backspace, Ctrl+M is Enter
        {"a b Left Enter", "a", 0, 3, 0},
        {"Backspace Left Enter", "", 0, 0, 2},
        {"#130 Space #255 Enter", "\x82 \xFF", 0, 3, 0},
        {"Del Ins Home End Right Up Down PgUp PgDn F1 F10 Other Enter", "", 0, 0, 12},
        // Alt combinations named by a letter bring a scan code, not a character.
        {"Alt+F Alt+R Alt+I Alt+O Alt+P Alt+S Alt+D Alt+C f Enter", "f", 0, 1, 8},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.script);
        FieldReader t;
        ASSERT_TRUE(t.Run(c.script));
        EXPECT_EQ(t.text, c.entry);
        EXPECT_EQ(t.reader.CancelFlag, c.cancel);
        EXPECT_EQ(t.tones.Selects(), 1);
        EXPECT_EQ(t.tones.Moves(), c.moves);
        EXPECT_EQ(t.tones.Invalids(), c.invalids);
        EXPECT_FALSE(t.console().Cursor().visible);
        EXPECT_EQ(t.TextAt(Column, Row, 28), PadTo(c.entry, 28));
    }
}

TEST(LineInput, FullFieldRefusesTheNextCharacter) {
    FieldReader t;
    // The quoted part is 28 characters, 26 letters and two digits, which fills the default
    // maxLength; the 2 is the refused 29th.
    ASSERT_FALSE(t.Run("'abcdefghijklmnopqrstuvwxyz01' 2"));
    EXPECT_EQ(t.tones.Moves(), 28);
    EXPECT_EQ(t.tones.Invalids(), 1);
    EXPECT_EQ(t.TextAt(Column, Row, 29), "abcdefghijklmnopqrstuvwxyz01 ");
    EXPECT_EQ(t.AttributeAt(Column + 28, Row), 0x07);  // the cell after the field untouched
    // The cursor stands in the column after the field.
    EXPECT_EQ(t.console().Cursor(), (CursorState{Column + 28, Row, true}));
}

TEST(LineInput, DrawsTheFieldAndKeepsTheCursorAfterTheEntry) {
    FieldReader t;
    t.console().WriteAt(1, Row, std::string(80, '.'), 7, 0);
    ASSERT_FALSE(t.Run("", 10, "HINT.TXT"));
    // The dots show the field's edges: ten cells, columns 27 to 36, are repainted, while columns
    // 26 and 37 keep theirs.
    EXPECT_EQ(t.TextAt(Column - 1, Row, 12), ".HINT.TXT  .");
    for (int column = Column; column < Column + 10; ++column) {
        EXPECT_EQ(t.AttributeAt(column, Row), FieldAttribute);
    }
    EXPECT_EQ(t.console().Cursor(), (CursorState{Column, Row, true}));
    EXPECT_EQ(t.text, "");

    // Blanks in a script part its keys, so two characters arrive; the entry replaces the hint
    // instead of extending it.
    ASSERT_FALSE(t.Run("x y", 10, "HINT.TXT"));
    EXPECT_EQ(t.TextAt(Column - 1, Row, 12), ".xy        .");
    EXPECT_EQ(t.console().Cursor(), (CursorState{Column + 2, Row, true}));
}

TEST(LineInput, RefusedBackspaceStillRemovesTheHint) {
    FieldReader t;
    ASSERT_FALSE(t.Run("Backspace", 12, "SAVE.TXT"));
    EXPECT_EQ(t.TextAt(Column, Row, 12), std::string(12, ' '));
    EXPECT_EQ(t.tones.Invalids(), 1);
    FieldReader other;
    ASSERT_FALSE(other.Run("F1", 12, "SAVE.TXT"));  // a refused key without a redraw
    EXPECT_EQ(other.TextAt(Column, Row, 8), "SAVE.TXT");
}

}  // namespace
}  // namespace vellumark::testing
