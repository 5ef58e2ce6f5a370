/*
 * Runs scripted keys through the menu loop and through program start, then checks the selected
 * item, the cell colours, the tones and the screen. The fixture paints a menu of 20 items before
 * each of its tests and keeps that picture in `menu` as the reference. A RunMenu call runs until
 * its keys are used up and the reader keeps its state, so a second call goes on from where the
 * first one stopped. The start-up tests call RunReader instead, which loads the settings and
 * paints the menu itself.
 */
#include "menu_fixture.h"
#include "screens/program_end.h"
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
    // Nine keys, nine tones: Alt+C and Other each arrive as two bytes but must beep once.
    EXPECT_EQ(t.tones.tones, (std::vector<std::pair<int, int>>(9, {180, 60})));
    EXPECT_EQ(t.console().Screen(), menu);
    EXPECT_EQ(t.reader.SelectedItem, 1);
}

TEST_F(MenuLoopKeys, OptionsOnlyWhenTheCollectionOffersThem) {
    t.RunMenu("O Esc Alt+O Esc");
    EXPECT_EQ(t.tones.Selects(), 4);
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
    // Two for Down and one for Right; F10 and the Space that closes the about box add none.
    EXPECT_EQ(t.tones.Moves(), 3);
}

// Each item's document is one page that names the item; Information and Distribution
// (21 and 22) name themselves.
void WriteItemDocuments(const TestReader& t, int itemCount) {
    for (int n = 1; n <= itemCount + 2; ++n) {
        WriteDocument(t.directory.path(), n, "Document " + std::to_string(n),
                      {{"Text of document " + std::to_string(n), 40}});
    }
}

TEST(MenuLoopDocuments, DocumentCommandsOpenTheViewerAndComeBackToTheSameMenu) {
    struct Case {
        const char* keys;
        int document;
    };
    // PgDn in the last case leaves the viewer because the document has a single page.
    for (const Case& c :
         {Case{"Down Enter Esc", 2}, Case{"Down d Esc", 22}, Case{"Down Alt+I PgDn", 21}}) {
        SCOPED_TRACE(c.keys);
        // A new reader starts each case on item 1, so the one Down leads to item 2, the item
        // expected after every command.
        MenuReader r(20);
        WriteItemDocuments(r, 20);
        r.ShowMenu();
        r.RunMenu(c.keys);
        EXPECT_EQ(r.reader.viewer.CurrentDocument, c.document);
        EXPECT_EQ(r.reader.viewer.DocumentTitle, "Document " + std::to_string(c.document));
        EXPECT_EQ(r.reader.SelectedItem, 2);
        EXPECT_EQ(r.ItemAttribute(2), Attribute(r.reader.settings.HighlightBarColours));
        EXPECT_EQ(r.ItemAttribute(1), Attribute(r.reader.settings.MenuItemColours));
        EXPECT_EQ(r.TextAt(1, 2, 7), "  <Esc>");
        EXPECT_FALSE(r.reader.document.IsOpen());
    }
}

TEST_F(MenuLoopKeys, EscAtTheMissingFilePromptLeavesTheMenuAsItWas) {
    // Run apart from Enter so that the picture is taken with item 2 highlighted; no documents are
    // written here, so Enter finds no 2.DAT.
    t.RunMenu("Down");
    const ScreenImage before = t.console().Screen();
    t.RunMenu("Enter Esc");
    EXPECT_EQ(t.console().Screen(), before);
    EXPECT_EQ(t.reader.SelectedItem, 2);
    EXPECT_EQ(t.reader.CancelFlag, 0);
}

TEST_F(MenuLoopKeys, AfterAFindTheFoundItemIsHighlighted) {
    WriteItemDocuments(t, 20);
    // The blank is typed with Space since quoted text cannot hold one. "document 3" occurs in the
    // document of item 3 alone: "document 13" has a 1 before the 3.
    t.RunMenu("F 'document' Space '3' Enter Esc");
    EXPECT_EQ(t.reader.SelectedItem, 3);
    EXPECT_EQ(t.reader.viewer.CurrentDocument, 3);
    EXPECT_EQ(t.ItemAttribute(3), Attribute(t.reader.settings.HighlightBarColours));
    EXPECT_EQ(t.ItemAttribute(1), Attribute(t.reader.settings.MenuItemColours));

    t.RunMenu("F 'nowhere' Enter Space");  // not found: the report, then the menu
    EXPECT_EQ(t.reader.SelectedItem, 3);
    EXPECT_EQ(t.ItemAttribute(3), Attribute(t.reader.settings.HighlightBarColours));
    EXPECT_TRUE(t.reader.search.SearchMatch.empty());
}

TEST(StartUp, MissingSettingsFileEndsBeforeTheMenuIsShown) {
    TestReader t;
    t.console().WriteAt(1, 1, "old", 2, 0);
    EXPECT_THROW(RunReader(t.reader), ProgramEnd);
    EXPECT_EQ(t.tones.Selects(), 0);
    EXPECT_NE(t.TextAt(1, 2, 7), "  <Esc>");
}

// Keeps the screen the terminal showed when each tone was played.
class ScreenAtTone final : public ToneDevice {
  public:
    explicit ScreenAtTone(const ScriptedTerminal& terminal) : terminal_(terminal) {}
    bool Play(int, int) override {
        // Copies what was last handed to Present, not the console's own buffer, so a screen
        // painted but not yet shown would be told apart.
        screens.push_back(terminal_.lastPresented);
        return true;
    }
    std::vector<ScreenImage> screens;

  private:
    const ScriptedTerminal& terminal_;
};

TEST(StartUp, PaintsTheMenuSoundsSelectThenShowsTheItems) {
    TempDirectory directory;
    WriteMenuDat(directory.path(), MenuDatLines(20));
    ScriptedTerminal terminal;  // no keys: the script ends at the menu loop's first read
    ScreenAtTone tones(terminal);
    FixedClock clock(2026);
    Reader reader(terminal, tones, clock, directory.path());

    EXPECT_THROW(RunReader(reader), ScriptEnded);

    const Console& console = reader.console;
    const Settings& s = reader.settings;
    ASSERT_EQ(tones.screens.size(), 1u);
    const ScreenImage& atTone = tones.screens[0];
    EXPECT_EQ(ImageText(atTone, 1, 2, 7), "  <Esc>");
    // The place of item 1 still matches Store4 when the tone sounds, so the items are painted
    // after it.
    EXPECT_EQ(ImageText(atTone, 16, 8, 8), ImageText(console.Store(StoreId::Store4), 16, 8, 8));

    // 20 items: two columns of 11 from row 8, at the default columns, which are kept.
    EXPECT_EQ(s.GridColumns[1], 17);
    EXPECT_EQ(s.GridColumns[2], 45);
    // The highlight starts one cell left of the item's column, hence 16 for column 17 and the
    // blanks around the name.
    EXPECT_EQ(ImageText(console.Screen(), 16, 8, 8), " Item 1 ");
    // Item 20 is the ninth of the second column: row 8 + 8 = 16, from column 45 - 1 = 44.
    EXPECT_EQ(ImageText(console.Screen(), 44, 16, 9), " Item 20 ");
    EXPECT_EQ(console.AttributeAt(16, 8), Attribute(s.HighlightBarColours));
    EXPECT_EQ(console.AttributeAt(16, 9), Attribute(s.MenuItemColours));
    EXPECT_EQ(console.CurrentTextColours(), Attribute(s.HighlightBarColours));
    EXPECT_EQ(ImageText(console.Screen(), 33, 1, 15), "Test Collection");
    EXPECT_EQ(ImageText(console.Screen(), 25, 25, 31), s.MenuFooterText);
    EXPECT_EQ(reader.SelectedItem, 1);
    EXPECT_FALSE(console.Cursor().visible);
    EXPECT_EQ(terminal.lastPresented, console.Screen());
}

}  // namespace
}  // namespace vellumark::testing
