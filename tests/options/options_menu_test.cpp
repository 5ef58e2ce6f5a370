/*
 * Opens the Options menu from the menu screen with scripted keys and checks its box, its wording,
 * the movement of the selection and the items that act at once. Those are the sound and spelling
 * switches, which change a setting and rewrite MENU.DAT without a dialog. Each test reads the
 * result from screen, settings, file and tones after Run has used up its keys. SelectedOption
 * finds the selection by colour alone, so it needs the menu to be still open.
 */
#include <array>

#include "data/settings_file.h"
#include "options_fixture.h"

namespace vellumark::testing {
namespace {

// The item whose label stands in the highlight colours; 0 when none or several do.
int SelectedOption(const OptionsReader& t, int count) {
    int selected = 0;
    for (int n = 1; n <= count; ++n) {
        // Labels start at column 46, and item n stands on row 3 + n, so the first is on row 4 just
        // under the frame.
        if (t.AttributeAt(46, 3 + n) != HighlightAttribute) continue;
        if (selected != 0) return 0;
        selected = n;
    }
    return selected;
}

TEST(OptionsMenu, OpensUnderOptionsWithItsBoxAndTheFirstItemSelected) {
    OptionsReader t;
    t.Run("O");
    EXPECT_EQ(t.TextAt(45, 2, 11), "  Options  ");
    // The highlight covers the word Options with one blank on either side, nine cells in all.
    // Columns 45 and 55 beside it keep the bar colours.
    for (int column = 46; column <= 54; ++column) {
        EXPECT_EQ(t.AttributeAt(column, 2), HighlightAttribute) << column;
    }
    EXPECT_EQ(t.AttributeAt(45, 2), BarAttribute);
    EXPECT_EQ(t.AttributeAt(55, 2), BarAttribute);
    // The box fills columns 44..67 of rows 3..13; its frame runs along 45 and 66.
    EXPECT_EQ(t.TextAt(44, 3, 24), " \xDA" + std::string(20, '\xC4') + "\xBF ");
    EXPECT_EQ(t.TextAt(44, 13, 24), " \xC0" + std::string(20, '\xC4') + "\xD9 ");
    EXPECT_EQ(t.AttributeAt(45, 3), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(44, 13), BarAttribute);
    // Row 14 and columns 43 and 68 lie just outside the box, so they must still show what the menu
    // screen had there.
    EXPECT_EQ(t.TextAt(44, 14, 24), ImageText(t.menuScreen, 44, 14, 24));
    EXPECT_EQ(t.TextAt(43, 5, 1), ImageText(t.menuScreen, 43, 5, 1));
    EXPECT_EQ(t.TextAt(68, 5, 1), ImageText(t.menuScreen, 68, 5, 1));
    EXPECT_EQ(t.TextAt(44, 4, 24), " \xB3 Menu colour        \xB3 ");
    EXPECT_EQ(SelectedOption(t, 9), 1);
    EXPECT_EQ(t.AttributeAt(47, 5), BarAttribute);
    EXPECT_EQ(t.TextAt(1, 24, 80), PadTo("  Change colour of menu items and highlighted bar", 80));
    EXPECT_EQ(t.AttributeAt(1, 24), HotKeyAttribute);
    EXPECT_EQ(t.AttributeAt(80, 24), HotKeyAttribute);
    EXPECT_EQ(t.tones.Selects(), 1);
}

// One state of the border, sound and spelling flags with the texts it should give. Both arrays are
// in menu order, so index n - 1 belongs to item n.
struct Wording {
    const char* what;
    std::vector<std::pair<int, std::string>> changes;
    std::array<const char*, 9> labels;
    std::array<const char*, 9> hints;
};

TEST(OptionsMenu, LabelsAndLine24TextsFollowSpellingBorderAndSound) {
    const std::array<const char*, 9> englishLabels{
        " Menu colour        ", " Text colour        ", " Lines 1/25 colour  ",
        " Lines 2/24 colour  ", " Background pattern ", " Text border        ",
        " Sound off          ", " American spelling  ", " Save filename      "};
    const std::array<const char*, 9> englishHints{
        "  Change colour of menu items and highlighted bar",
        "  Change text colour and highlights",
        "  Change colour of lines 1 and 25",
        "  Change colour of lines 2 and 24",
        "  Change background pattern and colour",
        "  Change text border",
        "  Switch off sound",
        "  Change to American spelling",
        "  Change the name of the save filename (and path)"};
    // An item names what Enter would do, not the present state, so these labels turn with the
    // flags: with sound off the item reads Sound on, and with American spelling in use it offers
    // English spelling.
    const std::array<const char*, 9> americanLabels{
        " Menu color         ", " Text color         ", " Lines 1/25 color   ",
        " Lines 2/24 color   ", " Background pattern ", " Text border on     ",
        " Sound on           ", " English spelling   ", " Save filename      "};
    const std::array<const char*, 9> americanHints{
        "  Change color of menu items and highlighted bar",
        "  Change text color and highlights",
        "  Change color of lines 1 and 25",
        "  Change color of lines 2 and 24",
        "  Change background pattern and color",
        "  Change text border",
        "  Add sound to keypresses",
        "  Change to English spelling",
        "  Change the name of the save filename (and path)"};
    const Wording cases[] = {
        {"English, border and sound on", {}, englishLabels, englishHints},
        {"American, border and sound off",
         {{38, "0"}, {41, "0"}, {42, "0"}},
         americanLabels,
         americanHints},
        // Only 1 counts as set.
        {"flags of 2", {{38, "2"}, {41, "2"}, {42, "2"}}, americanLabels, americanHints},
    };
    for (const Wording& c : cases) {
        for (int n = 1; n <= 9; ++n) {
            SCOPED_TRACE(std::string(c.what) + ", item " + std::to_string(n));
            OptionsReader t(c.changes);
            std::string keys = "O";
            for (int down = 1; down < n; ++down) keys += " Down";
            t.Run(keys);
            for (int item = 1; item <= 9; ++item) {
                EXPECT_EQ(t.TextAt(46, 3 + item, 20), c.labels[item - 1]);
            }
            EXPECT_EQ(SelectedOption(t, 9), n);
            EXPECT_EQ(t.TextAt(1, 24, 80), PadTo(c.hints[n - 1], 80));
        }
    }
}

TEST(OptionsMenu, MovesWrapAroundAndEveryKeyHasItsTone) {
    struct Case {
        int printSave;  // 1: nine items, otherwise eight
        const char* keys;
        int selected;
        int moves;
        int invalids;
    };
    const Case cases[] = {
        {1, "Down", 2, 1, 0},
        {1, "PgDn PgDn", 3, 2, 0},
        {1, "Up", 9, 1, 0},
        {1, "PgUp", 9, 1, 0},
        {1, "End", 9, 1, 0},
        {1, "End Down", 1, 2, 0},
        {1, "End PgDn Home", 1, 3, 0},
        {1, "Home", 1, 1, 0},
        {1, "Down Up Up", 9, 3, 0},
        {1, "X Right Left F1 Tab Plus O S", 1, 0, 8},
        {0, "Up", 8, 1, 0},
        {0, "End", 8, 1, 0},
        {0, "End Down", 1, 2, 0},
        {0, "Down Down Down Down Down Down Down", 8, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.printSave == 1 ? ", nine items" : ", eight items"));
        OptionsReader t({{5, std::to_string(c.printSave)}});
        t.Run(std::string("O ") + c.keys);
        const int count = c.printSave == 1 ? 9 : 8;
        EXPECT_EQ(SelectedOption(t, count), c.selected);
        EXPECT_EQ(t.tones.Moves(), c.moves);
        EXPECT_EQ(t.tones.Invalids(), c.invalids);
        EXPECT_EQ(t.tones.Selects(), 1);  // the O that opened it
        // The box ends one row below the last item.
        EXPECT_EQ(t.TextAt(45, 4 + count, 1), "\xC0");
        // The first row below the box is 14 with nine items and 13 with eight, so the shorter menu
        // must not paint an empty ninth line.
        EXPECT_EQ(t.TextAt(44, 5 + count, 24), ImageText(t.menuScreen, 44, 5 + count, 24));
    }
}

TEST(OptionsMenu, EscClosesItWithNothingChanged) {
    OptionsReader t;
    const Settings before = t.reader.settings;
    t.Run("O Down Down Esc");
    EXPECT_EQ(t.console().Screen(), t.menuScreen);
    EXPECT_EQ(t.reader.settings, before);
    EXPECT_EQ(t.FileText(), t.fileAtStart);
    // O and Esc give the two select tones; the two Downs count as moves instead.
    EXPECT_EQ(t.tones.Selects(), 2);
}

TEST(OptionsMenu, SoundOffAfterItsOwnEnterToneSilencesEveryLaterKey) {
    OptionsReader t;
    t.Run("O End Up Up Enter");
    EXPECT_EQ(t.reader.settings.SoundOn, 0);
    EXPECT_EQ(t.FileSettings(), t.reader.settings);
    EXPECT_EQ(t.FileText(), SettingsFileText(t.reader.settings, t.reader.menuItems));
    EXPECT_EQ(t.console().Screen(), t.menuScreen);  // a toggle repaints nothing
    EXPECT_EQ(t.tones.Selects(), 2);                // O and the Enter before the change

    // Drops the two tones made while sound was still on, so anything found afterwards comes from
    // the later keys. These include a move and a key the menu refuses, because each kind has a
    // tone of its own.
    t.tones.Clear();
    t.Run("O Down X Esc Down Alt+A");
    EXPECT_TRUE(t.tones.tones.empty());
    EXPECT_EQ(t.terminal.bells, 0);
}

TEST(OptionsMenu, SoundOnIsSilentUntilTheNextKey) {
    for (const char* value : {"0", "2"}) {
        SCOPED_TRACE(value);
        OptionsReader t({{41, value}});
        // Three times Up wraps from item 1 over 9 and 8 to 7. Enter sounds by the setting in force
        // before the change, so the key that turns sound on is still silent. A stored 2 counts as
        // off and becomes 1.
        t.Run("O Up Up Up Enter");
        EXPECT_EQ(t.reader.settings.SoundOn, 1);
        EXPECT_TRUE(t.tones.tones.empty());
        EXPECT_EQ(t.FileSettings().SoundOn, 1);
        t.Run("O Esc");
        EXPECT_EQ(t.tones.Selects(), 2);
    }
}

TEST(OptionsMenu, SpellingSwitchesAndTheNextOpeningUsesTheOtherWording) {
    OptionsReader t;
    t.Run("O End Up Enter");
    EXPECT_EQ(t.reader.settings.EnglishSpelling, 0);
    EXPECT_EQ(t.FileSettings(), t.reader.settings);
    // The menu screen looks the same in both spellings, so closing the drop-down brings it back
    // unchanged.
    EXPECT_EQ(t.console().Screen(), t.menuScreen);

    OptionsReader again;
    // The menu opens twice within one run, so the wording has to be chosen at each opening and not
    // once when the loop starts.
    again.Run("O End Up Enter O");
    EXPECT_EQ(again.TextAt(46, 4, 20), " Menu color         ");
    EXPECT_EQ(again.TextAt(46, 11, 20), " English spelling   ");
    EXPECT_EQ(again.TextAt(1, 24, 80),
              PadTo("  Change color of menu items and highlighted bar", 80));

    OptionsReader back;
    // Switching twice must lead back to 1 in memory and in the file.
    back.Run("O End Up Enter O End Up Enter");
    EXPECT_EQ(back.reader.settings.EnglishSpelling, 1);
    EXPECT_EQ(back.FileSettings().EnglishSpelling, 1);
}

TEST(OptionsMenu, AFailedRewriteGoesOnWithTheChangeInMemory) {
    OptionsReader boxed;
    MakeSettingsUnwritable(boxed);
    // The keys end while the message waits for one, which keeps it on the screen to be read.
    boxed.Run("O End Up Enter");
    EXPECT_EQ(boxed.TextAt(16, 13, 50), "Settings could not be saved! <ANY KEY> to continue");

    OptionsReader t;
    MakeSettingsUnwritable(t);
    // Here x answers the message and O opens the menu again. Its eighth label offers English,
    // which shows that the change in memory counts although the file could not be written.
    t.Run("O End Up Enter x O");
    EXPECT_EQ(t.tones.Invalids(), 1);
    EXPECT_EQ(t.reader.settings.EnglishSpelling, 0);
    EXPECT_EQ(t.TextAt(46, 11, 20), " English spelling   ");
    EXPECT_TRUE(std::filesystem::is_symlink(t.directory.path() / "MENU.DAT"));
}

}  // namespace
}  // namespace vellumark::testing
