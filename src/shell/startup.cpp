#include "shell/startup.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "options/options_menu.h"
#include "screens/menu_grid.h"
#include "screens/menu_screen.h"
#include "screens/settings_screens.h"
#include "search/find.h"
#include "shell/closing_screens.h"
#include "shell/viewer_keys.h"
#include "viewer/viewer.h"

namespace vellumark {
namespace {

void PrepareState(Reader& reader) {
    reader.menuItems = MenuItems{};
    reader.layout = MenuLayout{};
    reader.SelectedItem = 1;
    reader.viewer.CurrentPage = 1;
    reader.search = SearchState{};
    reader.CancelFlag = 0;
    reader.search.origin.fromMenu = 1;
    reader.PrintScope = 1;
    reader.PaperKind = 1;
    BindViewerCommands(reader);
}

void LoadCollectionSettings(Reader& reader) {
    SettingsFile loaded =
        LoadSettings(reader.directory, reader.clock.CurrentYear(), reader.console);
    reader.settings = std::move(loaded.settings);
    reader.menuItems = std::move(loaded.items);
    reader.settingsPath = std::move(loaded.path);
}

// Enter, I and D: document n in the viewer; when the viewer is left, the menu screen
// comes back with the item the viewer or a search selected meanwhile.
void OpenDocumentCommand(Reader& reader, int n) {
    if (!ViewDocument(reader, n)) return;
    reader.console.RestoreScreen(StoreId::Store2);
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
}

// F: Find through all menu documents; after a find the viewer ran, and the menu comes
// back highlighting the item found (or the one Return went back to).
void FindCommand(Reader& reader) {
    reader.console.BeepSelect();
    if (!FindFromMenu(reader)) return;
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
}

// Enter: the highlighted item's document; an empty menu has none.
void OpenSelectedItem(Reader& reader) {
    if (ShownItemCount(reader.settings) == 0) {
        reader.console.BeepInvalid();
        return;
    }
    OpenDocumentCommand(reader, reader.SelectedItem);
}

void AskToQuit(Reader& reader) {
    Console& console = reader.console;
    console.BeepSelect();
    console.SaveScreen(StoreId::Store2);
    QuitConfirmation(console, reader.settings, reader.clock);
    console.RestoreScreen(StoreId::Store2);
}

void OpenOptions(Reader& reader) {
    Console& console = reader.console;
    if (reader.settings.OptionsEnabled != 1) {
        console.BeepInvalid();
        return;
    }
    console.BeepSelect();
    console.SaveScreen(StoreId::Store2);
    console.SaveScreen(StoreId::Store3);
    OptionsMenu(reader);
    console.RestoreScreen(StoreId::Store2);
}

void ShowAbout(Reader& reader) {
    Console& console = reader.console;
    console.BeepSelect();
    console.SaveScreen(StoreId::Store1);
    AboutBox(console, reader.settings, reader.clock);
    console.BeepSelect();
    console.RestoreScreen(StoreId::Store1);
}

struct MenuCommand {
    std::string_view keyName;
    void (*run)(Reader&);
};

// The keys of the menu screen, tested in this order; any other key is refused.
constexpr std::array<MenuCommand, 15> MenuCommands{{
    {"Enter", OpenSelectedItem},
    {"I", [](Reader& r) { OpenDocumentCommand(r, r.settings.ItemCount + 1); }},
    {"D", [](Reader& r) { OpenDocumentCommand(r, r.settings.ItemCount + 2); }},
    {"Esc", AskToQuit},
    {"F", FindCommand},
    {"O", OpenOptions},
    {"Up", [](Reader& r) { MoveHighlight(r, MenuMove::Back); }},
    {"PgUp", [](Reader& r) { MoveHighlight(r, MenuMove::Back); }},
    {"Down", [](Reader& r) { MoveHighlight(r, MenuMove::On); }},
    {"PgDn", [](Reader& r) { MoveHighlight(r, MenuMove::On); }},
    {"Right", [](Reader& r) { MoveHighlight(r, MenuMove::Right); }},
    {"Left", [](Reader& r) { MoveHighlight(r, MenuMove::Left); }},
    {"Home", [](Reader& r) { MoveHighlight(r, MenuMove::First); }},
    {"End", [](Reader& r) { MoveHighlight(r, MenuMove::Last); }},
    {"F10", ShowAbout},
}};

// What the mouse does on the menu screen: the wheel moves the highlight (where there
// is one, so that it never rings), a command word is its key, a click on an item
// highlights it or, when it is highlighted, opens it.
std::vector<MouseArea> MenuScreenAreas(const Reader& reader) {
    std::vector<MouseArea> areas;
    if (ShownItemCount(reader.settings) > 0) {
        areas.push_back({MouseEvent::Kind::WheelDown, 0, 1, 0, "Down"});
        areas.push_back({MouseEvent::Kind::WheelUp, 0, 1, 0, "Up"});
    }
    const auto bar = MenuCommandBarAreas(reader.settings);
    areas.insert(areas.end(), bar.begin(), bar.end());
    AddItemAreas(reader, areas);
    return areas;
}

}  // namespace

void RunReader(Reader& reader) {
    Console& console = reader.console;
    console.HideCursor();
    // The terminal back end puts the keypad in application mode, so it always gives
    // cursor keys: that is what switching NumLock off means here.
    console.ClearScreen();
    PrepareState(reader);
    LoadCollectionSettings(reader);
    PaintMenuScreen(console, reader.settings);
    ChooseMenuLayout(reader);
    console.BeepSelect();
    PaintMenuItems(reader);
    HighlightSelectedItem(reader);
    MenuLoop(reader);
}

void MenuLoop(Reader& reader) {
    for (;;) {
        const KeyOrPlace input = ReadKeyOrPlace(reader.console, MenuScreenAreas(reader));
        if (input.place != 0) {
            MoveHighlightTo(reader, input.place);
            continue;
        }
        const std::string& key = input.key;
        const auto command =
            std::find_if(MenuCommands.begin(), MenuCommands.end(),
                         [&key](const MenuCommand& c) { return c.keyName == key; });
        if (command != MenuCommands.end()) {
            command->run(reader);
        } else {
            reader.console.BeepInvalid();
        }
    }
}

}  // namespace vellumark
