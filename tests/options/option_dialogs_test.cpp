/*
 * Runs the dialogs behind the Options menu through the menu loop with scripted keys and checks
 * what they show, store and write. A test builds an OptionsReader, passes Run an opening key
 * sequence with further keys, then compares settings, MENU.DAT, screen or tones. Run stops where
 * the keys run out, so a dialog can be examined while still open. A dialog gathers its values
 * field by field and hands them over when the last is confirmed, or at once when Y deletes the
 * border; Esc drops them all.
 */
#include <array>

#include "data/settings_file.h"
#include "options_fixture.h"

namespace vellumark::testing {
namespace {

// The keys that open each dialog from the menu screen.
constexpr const char* MenuColourKeys = "O Enter";
constexpr const char* TextColourKeys = "O Down Enter";
constexpr const char* Lines1And25Keys = "O Down Down Enter";
constexpr const char* Lines2And24Keys = "O Down Down Down Enter";
// Home and four times Down lead to item 5, Background pattern. In the line below, End and three
// times Up lead from item 9 to item 6, Text border, which holds only while the menu has its ninth
// item.
constexpr const char* PatternKeys = "O Home Down Down Down Down Enter";
constexpr const char* BorderKeys = "O End Up Up Up Enter";

// Joins the parts with single blanks, so a key sequence that opens a dialog can be followed by the
// keys typed in it.
std::string Keys(std::initializer_list<std::string_view> parts) {
    std::string keys;
    for (std::string_view part : parts) {
        if (!keys.empty()) keys += ' ';
        keys += part;
    }
    return keys;
}

// Line n of a MENU.DAT text.
std::string FileLine(const std::string& text, int n) {
    std::size_t start = 0;
    // Lines count from 1 and end in CR LF. Each round moves start past one line end, so n - 1
    // rounds reach line n; the text must have that many lines.
    for (int line = 1; line < n; ++line) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
}

TEST(OptionDialogs, MenuColourDialogShowsItsFieldsWithThePresentValues) {
    OptionsReader t;
    t.Run(MenuColourKeys);
    // The Options menu covered columns 44 to 67 from row 3 down. Its top row must match the menu
    // screen again before the dialog's box is looked at.
    EXPECT_EQ(t.TextAt(44, 3, 24), ImageText(t.menuScreen, 44, 3, 24));  // the drop-down is gone
    EXPECT_EQ(t.TextAt(1, 2, 80), ImageText(t.menuScreen, 1, 2, 80));
    EXPECT_EQ(t.TextAt(1, 24, 80), PadTo("  Change colour of menu items and highlighted bar", 80));
    EXPECT_EQ(t.AttributeAt(1, 24), HotKeyAttribute);
    // The box fills columns 17..64 of rows 9..16; the divider joins its sides on row 14.
    EXPECT_EQ(t.TextAt(17, 9, 48), " \xDA" + std::string(44, '\xC4') + "\xBF ");
    EXPECT_EQ(t.TextAt(17, 14, 48), " \xC3" + std::string(44, '\xC4') + "\xB4 ");
    EXPECT_EQ(t.TextAt(17, 16, 48), " \xC0" + std::string(44, '\xC4') + "\xD9 ");
    EXPECT_EQ(t.AttributeAt(18, 14), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(63, 14), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(17, 14), BarAttribute);
    EXPECT_EQ(t.TextAt(20, 10, 33), "Foreground colour code menu items");
    EXPECT_EQ(t.TextAt(20, 11, 33), "Background colour code menu items");
    EXPECT_EQ(t.TextAt(20, 12, 38), "Foreground colour code highlighted bar");
    EXPECT_EQ(t.TextAt(20, 13, 38), "Background colour code highlighted bar");
    EXPECT_EQ(t.AttributeAt(20, 10), BarAttribute);
    EXPECT_EQ(t.TextAt(20, 15, 25), "<F1> to show colour codes");
    EXPECT_EQ(t.AttributeAt(20, 15), BarAttribute);
    EXPECT_EQ(t.AttributeAt(21, 15), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(22, 15), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(23, 15), BarAttribute);
    // Menu items are 15 on 1 and the highlighted bar is 1 on 7. A field has two cells, so a single
    // digit is followed by a blank.
    const std::array<const char*, 4> values{"15", "1 ", "1 ", "7 "};
    for (int row = 10; row <= 13; ++row) {
        EXPECT_EQ(t.TextAt(60, row, 2), values[static_cast<std::size_t>(row - 10)]);
        EXPECT_EQ(t.AttributeAt(60, row), HighlightAttribute);
        EXPECT_EQ(t.AttributeAt(61, row), HighlightAttribute);
    }
    // The script ended with the dialog waiting in its first field, so the cursor and the current
    // text colours are the ones set for typing there.
    EXPECT_EQ(t.console().Cursor(), (CursorState{60, 10, true}));
    EXPECT_EQ(t.console().CurrentTextColours(), HighlightAttribute);
}

// Each case types into the first field. It takes two digits at most, and if left empty keeps the
// present value, here 15. A refused key costs one invalid tone and adds no digit: 9 9 9 stores 99
// with one tone, and in 4 Backspace Backspace the second Backspace finds nothing to delete.
TEST(OptionDialogs, ColourCodeEntries) {
    struct Case {
        const char* keys;  // in the first field of the menu colour dialog
        int stored;
        int invalids;
    };
    const Case cases[] = {
        {"7", 7, 0},
        {"0 7", 7, 0},
        {"9 9", 99, 0},
        {"9 9 9", 99, 1},
        {"Backspace", 15, 1},  // nothing typed: the present value stays
        {"Left 3", 3, 1},
        {"1 Backspace 5", 5, 0},
        {"4 Backspace Backspace", 15, 1},
        {"Up Down Right Home a Plus Minus Tab", 15, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        OptionsReader t;
        // The first Enter confirms the field under test and the other three keep the remaining
        // values; without all four nothing would be stored.
        t.Run(Keys({MenuColourKeys, c.keys, "Enter Enter Enter Enter"}));
        EXPECT_EQ(t.reader.settings.MenuItemColours.foreground, c.stored);
        EXPECT_EQ(t.tones.Invalids(), c.invalids);
        EXPECT_EQ(t.FileSettings(), t.reader.settings);
        EXPECT_EQ(FileLine(t.FileText(), 12), std::to_string(c.stored));
    }
}

// The first digit replaces the whole present value: typing 7 over 15 shows 7 and a blank, not 75.
// The cursor stands at 60 plus the number of digits typed, so after two digits it is just behind
// the field.
TEST(OptionDialogs, TheFieldShowsWhatHasBeenTyped) {
    struct Case {
        const char* keys;
        const char* shown;
        int cursorColumn;
    };
    for (const Case& c : {Case{"7", "7 ", 61}, Case{"4 2", "42", 62},
                          Case{"4 2 Backspace", "4 ", 61}, Case{"Backspace", "  ", 60}}) {
        SCOPED_TRACE(c.keys);
        OptionsReader t;
        t.Run(Keys({MenuColourKeys, c.keys}));
        EXPECT_EQ(t.TextAt(60, 10, 2), c.shown);
        EXPECT_EQ(t.AttributeAt(61, 10), HighlightAttribute);
        EXPECT_EQ(t.console().Cursor(), (CursorState{c.cursorColumn, 10, true}));
    }
}

TEST(OptionDialogs, ConfirmingTheLastFieldStoresRewritesAndRepaints) {
    OptionsReader t;
    t.Run(Keys({MenuColourKeys, "'12' Enter 3 Enter Enter 0 Enter"}));
    EXPECT_EQ(t.reader.settings.MenuItemColours, (ColourPair{12, 3}));
    EXPECT_EQ(t.reader.settings.HighlightBarColours, (ColourPair{1, 0}));
    const std::string file = t.FileText();
    EXPECT_EQ(file, SettingsFileText(t.reader.settings, t.reader.menuItems));
    EXPECT_EQ(FileLine(file, 12) + FileLine(file, 13) + FileLine(file, 14) + FileLine(file, 15),
              "12310");
    // The screen is the menu screen as a start with these colours paints it.
    OptionsReader fresh({{12, "12"}, {13, "3"}, {15, "0"}});
    EXPECT_EQ(t.console().Screen(), fresh.menuScreen);
    // The saved screens have to change along with the visible one: Store2 is what the menu loop
    // puts back after a cancelled dialog, and old colours there would return with it.
    EXPECT_EQ(t.console().Store(StoreId::Store2), fresh.menuScreen);
    EXPECT_EQ(t.console().Store(StoreId::Store4), fresh.console().Store(StoreId::Store4));
    EXPECT_EQ(t.ItemAttribute(2), 12 + 16 * 3);
    // O, the Enter that opens the dialog and one Enter for each of the four fields make six. Typed
    // digits give no select tone.
    EXPECT_EQ(t.tones.Selects(), 6);
}

TEST(OptionDialogs, EnterOnEveryFieldKeepsTheValuesYetRewritesTheFile) {
    for (const std::string& keys :
         {Keys({MenuColourKeys, "Enter Enter Enter Enter"}),
          Keys({TextColourKeys, "Enter Enter Enter Enter Enter Enter Enter Enter"}),
          Keys({Lines1And25Keys, "Enter Enter Enter Enter"}),
          Keys({Lines2And24Keys, "Enter Enter Enter Enter Enter"}),
          Keys({PatternKeys, "Enter Enter Y Enter Enter"}), Keys({BorderKeys, "N Enter Enter"})}) {
        SCOPED_TRACE(keys);
        OptionsReader t;
        const Settings before = t.reader.settings;
        t.Run(keys);
        EXPECT_EQ(t.reader.settings, before);
        // The footers now hold the year, so the rewritten file differs from the first one.
        EXPECT_NE(t.FileText(), t.fileAtStart);
        EXPECT_EQ(t.FileText(), SettingsFileText(before, t.reader.menuItems));
        EXPECT_EQ(t.console().Screen(), t.menuScreen);
        EXPECT_EQ(t.console().Store(StoreId::Store2), t.menuScreen);
    }
}

TEST(OptionDialogs, EscOnAnyFieldLeavesSettingsAndFileAsTheyWere) {
    // Confirms seven of the eight text colour fields, so Esc comes in the last one. A dialog that
    // stored each value as it was confirmed would have changed seven settings by then.
    const std::string typed7 = "1 Enter 2 Enter 3 Enter 4 Enter 5 Enter 6 Enter 7 Enter";
    struct Case {
        std::string keys;
        std::vector<std::pair<int, std::string>> changes;
    };
    const Case cases[] = {
        {Keys({MenuColourKeys, "Esc"}), {}},
        {Keys({MenuColourKeys, "5 Enter 5 Esc"}), {}},
        {Keys({TextColourKeys, typed7, "3 Esc"}), {}},  // the seven confirmed values go too
        {Keys({Lines1And25Keys, "1 Enter Enter Enter Esc"}), {}},
        {Keys({Lines2And24Keys, "1 Enter 1 Enter 1 Enter 1 Enter Esc"}), {}},
        {Keys({PatternKeys, "Esc"}), {}},
        {Keys({PatternKeys, "x Enter y Enter Esc"}), {}},
        {Keys({PatternKeys, "x Enter y Enter N 1 Enter Esc"}), {}},
        {Keys({BorderKeys, "Esc"}), {}},
        {Keys({BorderKeys, "N 1 Enter Esc"}), {}},
        {Keys({BorderKeys, "1 Enter Esc"}), {{38, "0"}}},  // "Text border on" leaves it off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        OptionsReader t(c.changes);
        const Settings before = t.reader.settings;
        t.Run(c.keys);
        EXPECT_EQ(t.reader.settings, before);
        EXPECT_EQ(t.FileText(), t.fileAtStart);
        // The flag must be down again once the dialog has been left, so the cancellation does not
        // outlast it.
        EXPECT_EQ(t.reader.CancelFlag, 0);
        EXPECT_EQ(t.console().Screen(), t.menuScreen);  // the menu loop restored Store2
        EXPECT_FALSE(t.console().Cursor().visible);
    }
}

// The values in each sequence differ, so two swapped fields would be noticed. They are asked for
// pair by pair, foreground before background: 3 and 4 become the title colours {3, 4}.
TEST(OptionDialogs, EveryColourDialogStoresItsOwnFields) {
    OptionsReader text;
    text.Run(Keys(
        {TextColourKeys, "1 Enter 2 Enter 3 Enter 4 Enter 5 Enter 6 Enter '13' Enter 0 Enter"}));
    const Settings& s = text.reader.settings;
    EXPECT_EQ(s.TextBodyColours, (ColourPair{1, 2}));
    EXPECT_EQ(s.TitleColours, (ColourPair{3, 4}));
    EXPECT_EQ(s.HighlightedLinesColours, (ColourPair{5, 6}));
    EXPECT_EQ(s.FoundTextColours, (ColourPair{13, 0}));
    EXPECT_EQ(text.FileSettings(), s);

    OptionsReader lines({{28, "0"}});
    lines.Run(Keys({Lines1And25Keys, "1 Enter 2 Enter 3 Enter 4 Enter"}));
    EXPECT_EQ(lines.reader.settings.Line1Colours, (ColourPair{1, 2}));
    EXPECT_EQ(lines.reader.settings.Line25Colours, (ColourPair{3, 4}));
    EXPECT_EQ(lines.FileSettings(), lines.reader.settings);
    EXPECT_EQ(lines.AttributeAt(1, 25), 0x21);  // no pattern there: blank in line 1 colours
}

// The five fields are bar foreground and background, hot key, then highlight foreground and
// background. The hot key has no background of its own and takes the bar's, so 14 on 3 gives 14 +
// 16 * 3 = 0x3E. Likewise the bar becomes 0x31 and the highlight 0x20.
TEST(OptionDialogs, NewBarColoursDrawEveryLaterDialog) {
    OptionsReader t;
    t.Run(Keys({Lines2And24Keys, "1 Enter 3 Enter '14' Enter 0 Enter 2 Enter"}));
    const Settings& s = t.reader.settings;
    EXPECT_EQ(s.BarLinesColours, (ColourPair{1, 3}));
    EXPECT_EQ(s.HotKeyColour, 14);
    EXPECT_EQ(s.BarHighlightColours, (ColourPair{0, 2}));
    EXPECT_EQ(t.FileSettings(), s);
    EXPECT_EQ(t.AttributeAt(4, 2), 0x3E);  // "Esc" on the command bar
    EXPECT_EQ(t.AttributeAt(1, 2), 0x31);

    // This enters the menu loop a second time with the changed settings still in memory, and the
    // drop-down has to pick up the new colours.
    t.Run("O");
    EXPECT_EQ(t.AttributeAt(46, 2), 0x20);  // " Options " and the selected entry
    EXPECT_EQ(t.AttributeAt(46, 4), 0x20);
    EXPECT_EQ(t.AttributeAt(46, 5), 0x31);
    EXPECT_EQ(t.AttributeAt(45, 3), 0x3E);  // frame
    EXPECT_EQ(t.AttributeAt(1, 24), 0x3E);

    // Here both dialogs open within one run of the loop, so the new colours must hold without
    // entering it again.
    OptionsReader dialog;
    dialog.Run(
        Keys({Lines2And24Keys, "1 Enter 3 Enter '14' Enter 0 Enter 2 Enter", MenuColourKeys}));
    EXPECT_EQ(dialog.AttributeAt(18, 14), 0x3E);  // divider
    EXPECT_EQ(dialog.AttributeAt(20, 10), 0x31);
    EXPECT_EQ(dialog.AttributeAt(60, 10), 0x20);  // field
}

TEST(OptionDialogs, PatternDialogAsksAboutLines1And25) {
    OptionsReader t;
    t.Run(PatternKeys);
    EXPECT_EQ(t.TextAt(1, 24, 80), PadTo("  Change background pattern and colour", 80));
    EXPECT_EQ(t.TextAt(23, 9, 34), " \xDA" + std::string(30, '\xC4') + "\xBF ");
    EXPECT_EQ(t.TextAt(24, 15, 32), "\xC3" + std::string(30, '\xC4') + "\xB4");
    EXPECT_EQ(t.TextAt(26, 10, 28), "Pattern for odd lines     \xB0\xB1");
    EXPECT_EQ(t.TextAt(26, 11, 28), "Pattern for even lines    \xB1\xB0");
    EXPECT_EQ(t.TextAt(26, 12, 28), "Include lines 1/25?      Y/N");
    EXPECT_EQ(t.AttributeAt(51, 12), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(53, 12), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(52, 10), HighlightAttribute);
    EXPECT_EQ(t.TextAt(26, 13, 28), "Foreground colour code    9 ");
    EXPECT_EQ(t.TextAt(26, 14, 28), "Background colour code    1 ");
    EXPECT_EQ(t.TextAt(26, 16, 28), "<F1> to show character codes");
    EXPECT_EQ(t.AttributeAt(27, 16), HotKeyAttribute);
    EXPECT_EQ(t.console().Cursor(), (CursorState{52, 10, true}));

    // Each Run starts the menu loop afresh and opens the dialog again; what was typed in the run
    // before does not count.
    t.Run(Keys({PatternKeys, "Enter Enter"}));
    EXPECT_EQ(t.console().Cursor(), (CursorState{54, 12, true}));
    // Two Enters pass the patterns. The question refuses X and Up with one invalid tone each, then
    // takes y at once without Enter. The cursor moves on to the colour fields, for which F1 offers
    // colour codes instead of character codes.
    t.Run(Keys({PatternKeys, "Enter Enter X Up y"}));
    EXPECT_EQ(t.tones.Invalids(), 2);
    // The three closing blanks cover the end of the longer text about character codes, which stood
    // in the same place.
    EXPECT_EQ(t.TextAt(26, 16, 28), "<F1> to show colour codes   ");
    EXPECT_EQ(t.AttributeAt(27, 16), HotKeyAttribute);
    EXPECT_EQ(t.TextAt(54, 12, 1), " ");  // the answer is not echoed
    EXPECT_EQ(t.console().Cursor(), (CursorState{52, 13, true}));
}

// A pattern is two characters. A single one is filled up with a blank, a third is refused, and an
// empty field keeps the present pair. A control code can be part of it: Tab is stored here, though
// a colour field refuses it.
TEST(OptionDialogs, PatternEntries) {
    struct Case {
        const char* keys;  // in the odd-line field
        std::string stored;
        int invalids;
    };
    const Case cases[] = {
        {"x", "x ", 0},
        {"Plus Minus x", "x ", 2},
        {"a A", "aA", 0},
        {"Space z", " z", 0},
        {"a b c", "ab", 1},
        {"#130 Tab", "\x82\t", 0},
        {"Alt+R", "\x13 ", 0},  // named R, it brings its scan code
        // A line feed or Ctrl-Z could not be stored in MENU.DAT.
        {"Ctrl+Z #10 q", "q ", 2},
        {"x Backspace", "\xB0\xB1", 0},
        {"Backspace", "\xB0\xB1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        OptionsReader t;
        // The first Enter confirms the odd lines and the second keeps the even ones. Then n
        // answers the question by itself, and the last two Enters keep the colours.
        t.Run(Keys({PatternKeys, c.keys, "Enter Enter n Enter Enter"}));
        EXPECT_EQ(t.reader.settings.OddLinePattern, c.stored);
        EXPECT_EQ(t.reader.settings.PatternOnLines1And25, 0);
        EXPECT_EQ(t.tones.Invalids(), c.invalids);
        EXPECT_EQ(t.FileSettings(), t.reader.settings);
        // The filling blank is part of the pattern, so it must survive at the end of the line in
        // the file.
        EXPECT_EQ(FileLine(t.FileText(), 26), c.stored);
    }
}

TEST(OptionDialogs, PatternDialogStoresAllAndPaintsTheNewBackground) {
    OptionsReader t({{28, "0"}});
    t.Run(Keys({PatternKeys, "x Enter a b Enter Y 1 Enter 2 Enter"}));
    const Settings& s = t.reader.settings;
    EXPECT_EQ(s.OddLinePattern, "x ");
    EXPECT_EQ(s.EvenLinePattern, "ab");
    EXPECT_EQ(s.PatternOnLines1And25, 1);
    EXPECT_EQ(s.PatternColours, (ColourPair{1, 2}));
    const std::string file = t.FileText();
    EXPECT_EQ(FileLine(file, 24) + "|" + FileLine(file, 25) + "|" + FileLine(file, 26) + "|" +
                  FileLine(file, 27) + "|" + FileLine(file, 28),
              "1|2|x |ab|1");
    // The pattern is counted from column 1, so column 2 shows its second character: ab reads baba
    // from there, and x with its blank reads blank, x, blank, x on the odd row below.
    EXPECT_EQ(t.TextAt(2, 4, 4), "baba");  // row 4, inside the border
    EXPECT_EQ(t.TextAt(2, 5, 4), " x x");
    EXPECT_EQ(t.AttributeAt(3, 5), 0x21);
    EXPECT_EQ(t.TextAt(1, 1, 2), "x ");  // lines 1 and 25 patterned now
    EXPECT_EQ(t.console().Store(StoreId::Store2), t.console().Screen());
}

// With the border on, the box starts one row higher to make room for the question. Y stores and
// closes at once, without Enter, while N goes on to the two colour fields and stores after the
// second.
TEST(OptionDialogs, TextBorderDialogWithTheBorderOnAsksFirst) {
    OptionsReader t;
    t.Run(BorderKeys);
    EXPECT_EQ(t.TextAt(18, 10, 44), " \xDA" + std::string(40, '\xC4') + "\xBF ");
    EXPECT_EQ(t.TextAt(21, 11, 38), "Delete text border?                Y/N");
    EXPECT_EQ(t.AttributeAt(56, 11), HotKeyAttribute);
    EXPECT_EQ(t.TextAt(21, 12, 38), "Foreground colour code text border  10");
    EXPECT_EQ(t.TextAt(19, 14, 42), "\xC3" + std::string(40, '\xC4') + "\xB4");
    EXPECT_EQ(t.TextAt(21, 15, 25), "<F1> to show colour codes");
    EXPECT_EQ(t.console().Cursor(), (CursorState{59, 11, true}));

    // Y: the border goes at once; its colours stay for another time.
    OptionsReader removed;
    removed.Run(Keys({BorderKeys, "y"}));
    EXPECT_EQ(removed.reader.settings.TextBorderOn, 0);
    EXPECT_EQ(removed.reader.settings.TextBorderColours, (ColourPair{10, 3}));
    EXPECT_EQ(removed.FileSettings(), removed.reader.settings);
    EXPECT_EQ(removed.TextAt(1, 3, 2), "\xB0\xB1");  // pattern where the border was
    EXPECT_EQ(removed.tones.Selects(), 3);           // O, Enter and Y: no colour field ran

    // N: new colours for the border that stays.
    OptionsReader kept;
    kept.Run(Keys({BorderKeys, "n 1 Enter 2 Enter"}));
    EXPECT_EQ(kept.reader.settings.TextBorderOn, 1);
    EXPECT_EQ(kept.reader.settings.TextBorderColours, (ColourPair{1, 2}));
    EXPECT_EQ(kept.FileSettings(), kept.reader.settings);
    EXPECT_EQ(kept.AttributeAt(1, 3), 0x21);
}

// With the border off there is nothing to delete, so the box has one row less and starts at the
// foreground field. Confirming both colours is what turns the border on; after Esc in the second
// field it stays off, as the cancel cases above check.
TEST(OptionDialogs, TextBorderOnHasNoQuestionAndNeedsBothColours) {
    OptionsReader t({{38, "0"}});
    t.Run(BorderKeys);
    EXPECT_EQ(t.TextAt(18, 11, 44), " \xDA" + std::string(40, '\xC4') + "\xBF ");
    EXPECT_EQ(t.TextAt(21, 12, 34), "Foreground colour code text border");
    EXPECT_EQ(t.TextAt(18, 10, 44), ImageText(t.menuScreen, 18, 10, 44));
    EXPECT_EQ(t.console().Cursor(), (CursorState{57, 12, true}));

    OptionsReader on({{38, "0"}});
    on.Run(Keys({BorderKeys, "1 Enter 2 Enter"}));
    EXPECT_EQ(on.reader.settings.TextBorderOn, 1);
    EXPECT_EQ(on.reader.settings.TextBorderColours, (ColourPair{1, 2}));
    EXPECT_EQ(on.FileSettings(), on.reader.settings);
    EXPECT_EQ(on.TextAt(1, 3, 2), "\xDA\xC4");
    EXPECT_EQ(on.AttributeAt(1, 3), 0x21);
}

// The screen and cursor after `keys`.
std::pair<ScreenImage, CursorState> ScreenAfter(const std::string& keys) {
    OptionsReader t;
    t.Run(keys);
    return {t.console().Screen(), t.console().Cursor()};
}

// The kind of field decides the chart: the two patterns and the Y/N question lead to character
// codes, a colour field to colour codes. After N the pattern dialog therefore shows the other
// chart.
TEST(OptionDialogs, F1ShowsTheMatchingChartAndTheDialogComesBackAsItWas) {
    struct Case {
        std::string keys;  // up to the field
        bool characterChart;
    };
    const Case cases[] = {
        {MenuColourKeys, false},
        {Keys({MenuColourKeys, "Enter 4"}), false},
        {Keys({PatternKeys}), true},
        {Keys({PatternKeys, "x"}), true},
        {Keys({PatternKeys, "Enter"}), true},
        {Keys({PatternKeys, "Enter Enter"}), true},
        {Keys({PatternKeys, "Enter Enter N"}), false},
        {Keys({PatternKeys, "Enter Enter N Enter"}), false},
        {Keys({BorderKeys}), false},
        {Keys({BorderKeys, "N"}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A second reader that gets the same keys without F1 supplies the screen and cursor the
        // dialog must come back to, half-typed values included.
        const auto [before, cursor] = ScreenAfter(c.keys);
        // Keys typed ahead of the chart do not close it.
        OptionsReader chart;
        // The script runs out inside the chart, which leaves it on the screen so its title can be
        // checked.
        chart.Run(c.keys + " F1 ^Space ^Esc");
        if (c.characterChart) {
            EXPECT_EQ(chart.TextAt(12, 5, 35), "Character codes   <ANY KEY> to exit");
        } else {
            EXPECT_EQ(chart.TextAt(24, 9, 32), "Colour codes   <ANY KEY> to exit");
        }
        EXPECT_FALSE(chart.console().Cursor().visible);

        OptionsReader back;
        // Colour fields and the Y/N question refuse Up, so if the chart left that key waiting, an
        // invalid tone would give it away.
        back.Run(c.keys + " F1 Up");  // an extended key closes it, leaving nothing behind
        EXPECT_EQ(back.console().Screen(), before);
        EXPECT_EQ(back.console().Cursor(), cursor);
        EXPECT_EQ(back.tones.Invalids(), 0);
    }
}

// A field emptied with Backspace does not come back blank: it shows the present value with the
// cursor at its start, whereas a typed 4 returns as typed. It still counts as empty, so Enter
// keeps the 15.
TEST(OptionDialogs, AfterTheChartAnEmptyFieldShowsThePresentValue) {
    OptionsReader t;
    t.Run(Keys({MenuColourKeys, "Backspace F1 x"}));
    EXPECT_EQ(t.TextAt(60, 10, 2), "15");
    EXPECT_EQ(t.console().Cursor(), (CursorState{60, 10, true}));
    EXPECT_EQ(t.console().CurrentTextColours(), HighlightAttribute);
    OptionsReader kept;
    kept.Run(Keys({MenuColourKeys, "Backspace F1 x Enter 6 Enter Enter Enter"}));
    EXPECT_EQ(kept.reader.settings.MenuItemColours, (ColourPair{15, 6}));

    OptionsReader pattern;
    pattern.Run(Keys({PatternKeys, "Backspace F1 x"}));
    EXPECT_EQ(pattern.TextAt(52, 10, 2), "\xB0\xB1");
}

// American texts are a letter shorter wherever the word colour occurs. The strings compared here
// include the blank behind them, which shows that no letter of a longer text remains.
TEST(OptionDialogs, AmericanWording) {
    OptionsReader t({{42, "0"}});
    t.Run(MenuColourKeys);
    EXPECT_EQ(t.TextAt(1, 24, 80), PadTo("  Change color of menu items and highlighted bar", 80));
    EXPECT_EQ(t.TextAt(20, 10, 33), "Foreground color code menu items ");
    EXPECT_EQ(t.TextAt(20, 15, 25), "<F1> to show color codes ");

    OptionsReader bars({{42, "0"}});
    bars.Run(Lines2And24Keys);
    EXPECT_EQ(bars.TextAt(18, 12, 34), "Color code highlighted characters ");

    OptionsReader pattern({{42, "0"}});
    pattern.Run(Keys({PatternKeys, "Enter Enter Y"}));
    EXPECT_EQ(pattern.TextAt(26, 13, 22), "Foreground color code ");
    EXPECT_EQ(pattern.TextAt(26, 16, 28), "<F1> to show color codes    ");

    OptionsReader border({{42, "0"}});
    border.Run(BorderKeys);
    EXPECT_EQ(border.TextAt(1, 24, 80), PadTo("  Change text border", 80));
    EXPECT_EQ(border.TextAt(21, 13, 35), "Background color code text border  ");
}

TEST(OptionDialogs, AFailedRewriteStillShowsTheNewLook) {
    OptionsReader t;
    MakeSettingsUnwritable(t);
    // The four Enters store the values and start the rewrite that fails; x then answers the
    // message about it, which waits for a key.
    t.Run(Keys({MenuColourKeys, "3 Enter Enter Enter Enter x"}));
    EXPECT_EQ(t.reader.settings.MenuItemColours.foreground, 3);
    EXPECT_EQ(t.ItemAttribute(2), 3 + 16 * 1);
    EXPECT_EQ(t.console().Store(StoreId::Store2), t.console().Screen());
    // The failure message starts at column 16 of row 13. Once answered, it must have given way to
    // the newly painted menu screen, with no part of it left in Store2.
    EXPECT_EQ(t.TextAt(16, 13, 28), ImageText(t.console().Store(StoreId::Store2), 16, 13, 28));
    EXPECT_EQ(t.tones.Invalids(), 1);
    // The link is still in place, so the rewrite has not put a file of its own there.
    EXPECT_TRUE(std::filesystem::is_symlink(t.directory.path() / "MENU.DAT"));
}

}  // namespace
}  // namespace vellumark::testing
