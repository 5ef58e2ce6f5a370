/*
 * Drives the menu loop with scripted keys and checks the quit question, the exit screen and the
 * about box cell by cell, down to colours, cursor and tones. The loop ends in one of two ways:
 * ProgramEnd when the program quits, or ScriptEnded when the keys run out while something still
 * waits for input. Tests that look at an open box let the keys run out on purpose, so the screen
 * stays as it was at that moment. The fixture keeps a copy of the menu screen for comparison.
 */
#include "menu_fixture.h"
#include "screens/program_end.h"
#include "shell/startup.h"
#include "shell/system_texts.h"

namespace vellumark::testing {
namespace {

struct ClosingScreens : ::testing::Test {
    MenuReader t{10};
    ScreenImage menu{};

    // The item is selected and the cursor hidden before the copy is taken, so a test can compare
    // the whole screen, the cursor and the selection with this starting state.
    void SetUp() override {
        t.reader.SelectedItem = 4;
        t.ShowMenu();
        t.console().HideCursor();
        menu = t.console().Screen();
    }
    // Builds a text attribute byte: the foreground in the low four bits, the background times 16
    // above it. Hot keys differ from the surrounding text only in the foreground.
    std::uint8_t HotKey() const {
        const Settings& s = t.reader.settings;
        return static_cast<std::uint8_t>(s.HotKeyColour + 16 * s.BarLinesColours.background);
    }
    // Runs the keys, which must end the program with status 0.
    void RunToTheEnd(std::string_view keys) {
        // Only ProgramEnd counts as success here. A plain return from the loop and a script that
        // runs out are both reported as failures, without stopping the test that called.
        t.terminal.Type(keys);
        try {
            MenuLoop(t.reader);
            ADD_FAILURE() << "the program did not end";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        } catch (const ScriptEnded&) {
            ADD_FAILURE() << "the script ran out";
        }
    }
    // The row of the screen, to look for a text anywhere on it.
    std::string Row(int row) { return t.TextAt(1, row, 80); }
};

TEST_F(ClosingScreens, QuitConfirmationWaitsForYOrN) {
    // The first Esc opens the question and sounds the one select tone. The other four keys, a
    // second Esc among them, are refused with an invalid tone each and leave the question open.
    t.RunMenu("Esc Esc Enter X F10");
    EXPECT_EQ(t.tones.Selects(), 1);
    EXPECT_EQ(t.tones.Invalids(), 4);
    EXPECT_EQ(t.TextAt(24, 13, 34), "Are you sure you want to quit? Y/N");
    EXPECT_EQ(t.AttributeAt(24, 13), Attribute(t.reader.settings.BarLinesColours));
    // The text starts in column 24 and Y is its 32nd character, so Y stands in column 55, N in 57
    // and the cursor waits in 58.
    EXPECT_EQ(t.AttributeAt(55, 13), HotKey());
    EXPECT_EQ(t.AttributeAt(57, 13), HotKey());
    EXPECT_EQ(t.console().CharAt(22, 12), 218);
    EXPECT_EQ(t.console().CharAt(59, 14), 217);
    EXPECT_EQ(Row(24), PadTo("  Exit to DOS or continue", 80));
    EXPECT_EQ(t.AttributeAt(80, 24), HotKey());
    EXPECT_EQ(t.console().Cursor(), (CursorState{58, 13, true}));
}

TEST_F(ClosingScreens, NReturnsToTheMenuAsItWas) {
    t.RunMenu("Esc n");
    EXPECT_EQ(t.console().Screen(), menu);
    EXPECT_FALSE(t.console().Cursor().visible);
    EXPECT_EQ(t.reader.SelectedItem, 4);
    // One select tone for Esc and one for the n that answers it.
    EXPECT_EQ(t.tones.Selects(), 2);
    EXPECT_EQ(t.tones.Invalids(), 0);
}

TEST_F(ClosingScreens, YesInEitherCaseShowsTheExitScreen) {
    // Ending the program leaves the exit screen behind, so the lower case answer gets a reader of
    // its own and the fixture's reader still starts from the menu.
    MenuReader lowerCase(10);
    lowerCase.ShowMenu();
    lowerCase.terminal.Type("Esc y");
    EXPECT_THROW(MenuLoop(lowerCase.reader), ProgramEnd);

    RunToTheEnd("Esc Y");
    const Settings& s = t.reader.settings;
    EXPECT_EQ(t.TextAt(37, 21, 9), "Vellumark");
    EXPECT_EQ(t.TextAt(17, 22, 43), "Copyright (c) 2026 by the Vellumark authors");
    EXPECT_EQ(t.TextAt(18, 23, 45), "Press <F10> on opening screen for information");
    EXPECT_EQ(t.AttributeAt(18, 23), Attribute(s.BarLinesColours));
    // The text starts in column 18, which puts F10 in columns 25 to 27. The angle brackets around
    // it keep the bar colours.
    EXPECT_EQ(t.AttributeAt(25, 23), HotKey());
    EXPECT_EQ(t.AttributeAt(27, 23), HotKey());
    EXPECT_EQ(t.AttributeAt(28, 23), Attribute(s.BarLinesColours));
    // The box covers columns 14 to 67 and rows 20 to 24. Its frame runs from column 15 to 66,
    // leaving a coloured margin one column wide on each side.
    EXPECT_EQ(t.console().CharAt(15, 20), 218);  // DrawBox 14, 20, 54, 5
    EXPECT_EQ(t.console().CharAt(66, 24), 217);
    EXPECT_EQ(t.AttributeAt(14, 22), Attribute(s.BarLinesColours));
    EXPECT_EQ(t.AttributeAt(67, 24), Attribute(s.BarLinesColours));
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(t.AttributeAt(80, 1), 0x07);
    EXPECT_EQ(t.AttributeAt(13, 22), 0x07);
    EXPECT_EQ(Row(25), std::string(80, ' '));
    EXPECT_EQ(t.console().Cursor(), (CursorState{1, 1, true}));
    EXPECT_EQ(t.terminal.pauses, std::vector<int>{1000});
    EXPECT_EQ(t.tones.Selects(), 2);
    // The screen left behind has been shown on the terminal before the pause.
    EXPECT_EQ(t.terminal.lastPresented, t.console().Screen());
}

TEST_F(ClosingScreens, AboutBoxClosesOnAnyKeyAndGivesTheMenuBack) {
    t.RunMenu("F10");  // the script ends while the box waits
    const Settings& s = t.reader.settings;
    EXPECT_EQ(t.TextAt(4, 3, static_cast<int>(AboutLines[0].size())), AboutLines[0]);
    EXPECT_EQ(t.TextAt(4, 7, static_cast<int>(AboutLines[4].size())), AboutLines[4]);
    EXPECT_EQ(t.TextAt(4, 23, 44), "Copyright (c) 2026 by the Vellumark authors.");
    EXPECT_EQ(t.AttributeAt(4, 23), Attribute(s.BarLinesColours));
    for (int row = 8; row <= 22; ++row)
        EXPECT_EQ(t.TextAt(3, row, 76), std::string(76, ' ')) << row;
    EXPECT_EQ(t.console().CharAt(2, 2), 218);
    EXPECT_EQ(t.console().CharAt(79, 24), 217);
    EXPECT_EQ(Row(25), ImageText(menu, 1, 25, 80));

    MenuReader closing(10);
    closing.ShowMenu();
    const ScreenImage before = closing.console().Screen();
    closing.RunMenu("F10 F10");  // an extended key closes it too
    EXPECT_EQ(closing.console().Screen(), before);
    EXPECT_EQ(closing.tones.Selects(), 2);
    EXPECT_EQ(closing.tones.Invalids(), 0);
}

TEST_F(ClosingScreens, NoticeYearIsNeverBefore1995) {
    struct Case {
        int systemYear;
        const char* shown;
    };
    for (const Case c :
         {Case{1990, "1995"}, Case{1995, "1995"}, Case{1996, "1996"}, Case{2001, "2001"}}) {
        const std::string notice =
            std::string("Copyright (c) ") + c.shown + " by the Vellumark authors";
        MenuReader about(10);
        about.clock.year = c.systemYear;
        about.ShowMenu();
        about.RunMenu("F10");
        EXPECT_EQ(about.TextAt(4, 23, 44), notice + ".") << c.systemYear;

        // This reader serves every case, so from the second one on the loop starts with the
        // previous exit screen still showing.
        t.clock.year = c.systemYear;
        t.terminal.Type("Esc Y");
        EXPECT_THROW(MenuLoop(t.reader), ProgramEnd);
        EXPECT_EQ(t.TextAt(17, 22, 43), notice) << c.systemYear;
    }
}

TEST(NoticeLine, FitsTheExitBoxWithTheLongestAuthorText) {
    // The notice starts in column 17 and the frame's right edge is in column 66, leaving 65 - 17 +
    // 1 = 49 columns. With 26 for the author text, the words before it may take at most 23.
    const std::size_t leadIn = NoticeLine(2026).size() - AuthorText.size();
    EXPECT_LE(leadIn + 26, 65u - 17u + 1u);
}

}  // namespace
}  // namespace vellumark::testing
