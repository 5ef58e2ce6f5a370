#include "console/program_end.h"
#include "menu_fixture.h"
#include "shell/startup.h"

namespace vellumark::testing {
namespace {

struct MenuLoopKeys : ::testing::Test {
    MenuReader t{20};
    ScreenImage menu{};

    void SetUp() override {
        t.ShowMenu();
        menu = t.console().Screen();
    }
};

TEST_F(MenuLoopKeys, KeysWithoutACommandOnlyBeep) {
    t.RunMenu("Ins Del Plus Minus Other X Tab F1 Alt+C");
    EXPECT_EQ(t.tones.tones, (std::vector<std::pair<int, int>>(9, {180, 60})));
    EXPECT_EQ(t.console().Screen(), menu);
    EXPECT_EQ(t.reader.SelectedItem, 1);
}

TEST_F(MenuLoopKeys, OptionsOnlyWhenTheCollectionOffersThem) {
    t.RunMenu("O Alt+O");
    EXPECT_EQ(t.tones.Selects(), 2);
    EXPECT_EQ(t.console().Store(StoreId::Store2), menu);
    EXPECT_EQ(t.console().Store(StoreId::Store3), menu);
    EXPECT_EQ(t.console().Screen(), menu);

    MenuReader closed(20);
    closed.reader.settings.OptionsEnabled = 2;  // only 1 counts as set
    closed.ShowMenu();
    closed.RunMenu("O");
    EXPECT_EQ(closed.tones.tones, (std::vector<std::pair<int, int>>{{180, 60}}));
}

TEST_F(MenuLoopKeys, MovesKeepGoingAcrossCommands) {
    // Down twice, the about box in between, then Right: the highlight ends on item 14 (columns of
    // 11).
    t.RunMenu("Down F10 Space Down Right");
    EXPECT_EQ(t.reader.SelectedItem, 14);
    EXPECT_EQ(t.ItemAttribute(14), Attribute(t.reader.settings.HighlightBarColours));
    EXPECT_EQ(t.ItemAttribute(3), Attribute(t.reader.settings.MenuItemColours));
    EXPECT_EQ(t.tones.Moves(), 3);
}

TEST(StartUp, MissingSettingsFileEndsBeforeTheMenuIsShown) {
    TestReader t;
    t.console().WriteAt(1, 1, "old", 2, 0);
    EXPECT_THROW(RunReader(t.reader), ProgramEnd);
    EXPECT_EQ(t.tones.Selects(), 0);
    EXPECT_NE(t.TextAt(1, 2, 7), "  <Esc>");
}

}  // namespace
}  // namespace vellumark::testing
