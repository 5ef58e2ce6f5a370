/*
 * Draws the options drop-down, moves a highlight over it by key or click and calls the function of
 * the entry chosen. The entries are built once per opening, and their index in that vector also
 * fixes the screen row, the click place and the action, so the three stay matched. After an action
 * the menu returns instead of looping, so labels that depend on a flag are chosen afresh at the
 * next opening. The toggles change the flag in the reader's settings first and then save, because
 * the save takes its values from there.
 */
#include "options/options_menu.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/mouse_areas.h"
#include "options/option_dialogs.h"
#include "options/save_file_name.h"
#include "options/spelling.h"
#include "screens/screen_writes.h"
#include "screens/settings_screens.h"

namespace vellumark {
namespace {

// The box is 24 wide from column 44, so it ends at 67; a 20-character label from column 46 ends at
// 65, which leaves one blank cell inside the frame on either side. Change these together with the
// box size in OptionsMenu.
constexpr int MenuColumn = 44;
constexpr int LabelColumn = 46;
constexpr int FirstItemRow = 4;

// One entry of the drop-down: its label, its line-24 text and what Enter does.
struct OptionEntry {
    std::string label;  // 20 characters
    std::string hint;   // 80 characters
    void (*action)(Reader&);
};

// The entries as the present settings name them; the ninth only where saving is offered.
std::vector<OptionEntry> ChooseEntries(const Settings& settings) {
    const auto entry = [&settings](std::string_view label, std::string_view hint,
                                   void (*action)(Reader&)) {
        return OptionEntry{SpelledToWidth(label, settings), PadTo(Spelled(hint, settings), 80),
                           action};
    };
    // A flag counts as set only at exactly 1; any other value is treated as off, or as American
    // spelling.
    const bool english = settings.EnglishSpelling == 1;
    const bool soundOn = settings.SoundOn == 1;
    // The order here is the order on the screen. The sound and spelling labels name what Enter
    // will switch to, not the present state.
    std::vector<OptionEntry> entries{
        entry(" Menu colour        ", "  Change colour of menu items and highlighted bar",
              MenuColourDialog),
        entry(" Text colour        ", "  Change text colour and highlights", TextColourDialog),
        entry(" Lines 1/25 colour  ", "  Change colour of lines 1 and 25", Lines1And25Dialog),
        entry(" Lines 2/24 colour  ", "  Change colour of lines 2 and 24", Lines2And24Dialog),
        entry(" Background pattern ", "  Change background pattern and colour", PatternDialog),
        entry(settings.TextBorderOn == 1 ? " Text border        " : " Text border on     ",
              "  Change text border", TextBorderDialog),
        entry(soundOn ? " Sound off          " : " Sound on           ",
              soundOn ? "  Switch off sound" : "  Add sound to keypresses", ToggleSound),
        entry(english ? " American spelling  " : " English spelling   ",
              english ? "  Change to American spelling" : "  Change to English spelling",
              ToggleSpelling),
    };
    // Appended last, so the other eight keep their rows and click places whether or not it is
    // there.
    if (settings.PrintSaveEnabled == 1) {
        entries.push_back(entry(" Save filename      ",
                                "  Change the name of the save filename (and path)",
                                SaveFileNameOption));
    }
    return entries;
}

// Every label, the selected one again in the highlight colours, and its text on line 24.
void PaintEntries(Reader& reader, const std::vector<OptionEntry>& entries, std::size_t selected) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    // Painting the whole list in the plain colours also wipes the old highlight, so the caller
    // need not say which entry had it. The highlighted label must therefore be written after this
    // loop; with selected 2 it goes to row 6.
    for (std::size_t n = 0; n < entries.size(); ++n) {
        WriteInBarColours(console, settings, LabelColumn, FirstItemRow + static_cast<int>(n),
                          entries[n].label);
    }
    const ColourPair& highlight = settings.BarHighlightColours;
    console.WriteAt(LabelColumn, FirstItemRow + static_cast<int>(selected), entries[selected].label,
                    highlight.foreground, highlight.background);
    WriteHotKey(console, settings, 1, 24, entries[selected].hint);
}

// A click on an entry moves the highlight there and runs it; the place is the entry's
// index plus one.
std::vector<MouseArea> EntryAreas(const std::vector<OptionEntry>& entries) {
    std::vector<MouseArea> areas;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const int width = static_cast<int>(entries[n].label.size());
        // Places start at 1 because the menu loop reads place 0 as "no click". The last column is
        // inclusive: 46 + 20 - 1 = 65.
        areas.push_back({MouseEvent::Kind::Click, FirstItemRow + static_cast<int>(n), LabelColumn,
                         LabelColumn + width - 1, "", static_cast<int>(n) + 1});
    }
    return areas;
}

// Anything but 1 becomes 1, which agrees with the tests for == 1 elsewhere, so an odd stored value
// is back to 0 or 1 after one flip.
void FlipFlag(std::uint8_t& flag) {
    flag = flag == 1 ? 0 : 1;
}

void SaveAllSettings(Reader& reader) {
    SaveSettings(reader.settingsPath, reader.settings, reader.menuItems, reader.console);
}

}  // namespace

void ToggleSound(Reader& reader) {
    FlipFlag(reader.settings.SoundOn);
    SaveAllSettings(reader);
}

void ToggleSpelling(Reader& reader) {
    FlipFlag(reader.settings.EnglishSpelling);
    SaveAllSettings(reader);
}

void OptionsMenu(Reader& reader) {
    Console& console = reader.console;
    const Settings& settings = reader.settings;
    // "Options" on the command bar, with a blank on each side, as the active command.
    UseTextColours(console, settings.BarHighlightColours);
    console.MoveCursor(LabelColumn, 2);
    console.WriteAtCursor(" Options ");

    const std::vector<OptionEntry> entries = ChooseEntries(settings);
    const std::size_t count = entries.size();
    // Two rows more than there are entries, for the frame: eight entries give a box over rows 3 to
    // 12 with labels on 4 to 11, nine push its bottom to row 13.
    console.DrawBox(MenuColumn, 3, 24, static_cast<int>(count) + 2,
                    settings.BarLinesColours.foreground, settings.BarLinesColours.background);
    std::size_t selected = 0;
    PaintEntries(reader, entries, selected);

    const std::vector<MouseArea> clickable = EntryAreas(entries);
    for (;;) {
        const KeyOrPlace input = ReadKeyOrPlace(console, clickable);
        // For a key press place is 0 and this wraps round to the largest size_t, so the value may
        // be used only after place has been tested, as the next condition does.
        const std::size_t clicked = static_cast<std::size_t>(input.place) - 1;
        // A click on the entry already highlighted needs no move or repaint and goes straight on
        // to be run.
        if (input.place != 0 && clicked != selected) {
            selected = clicked;
            console.BeepMove();
            PaintEntries(reader, entries, selected);
        }
        // From here a click is handled as Enter on the entry it has just selected.
        const std::string key = input.place != 0 ? "Enter" : input.key;
        if (key == "Enter") {
            console.BeepSelect();
            // The action may change the settings that the labels were built from, so the loop must
            // not go on with the old entries.
            entries[selected].action(reader);
            return;
        }
        if (key == "Esc") {
            console.BeepSelect();
            return;
        }
        if (key == "Up" || key == "PgUp") {
            // The end is tested before subtracting because selected is unsigned: 0 - 1 would be a
            // huge index, not -1.
            selected = selected == 0 ? count - 1 : selected - 1;
        } else if (key == "Down" || key == "PgDn") {
            selected = selected == count - 1 ? 0 : selected + 1;
        } else if (key == "Home") {
            selected = 0;
        } else if (key == "End") {
            selected = count - 1;
        } else {
            // An unknown key changes nothing, so the move sound and the repaint below are skipped.
            console.BeepInvalid();
            continue;
        }
        console.BeepMove();
        PaintEntries(reader, entries, selected);
    }
}

}  // namespace vellumark
