#include "shell/startup.h"

#include "data/settings_file.h"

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
}

void LoadCollectionSettings(Reader& reader) {
    SettingsFile loaded = LoadSettings(reader.directory, reader.clock.CurrentYear(), reader.console);
    reader.settings = std::move(loaded.settings);
    reader.menuItems = std::move(loaded.items);
    reader.settingsPath = std::move(loaded.path);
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
    console.BeepSelect();
    MenuLoop(reader);
}

void MenuLoop(Reader& reader) {
    Console& console = reader.console;
    for (;;) {
        const std::string key = console.ReadKeyName();
        console.BeepInvalid();
        (void)key;
    }
}

}  // namespace vellumark
