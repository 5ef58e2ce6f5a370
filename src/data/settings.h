#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumark {

constexpr int MaxMenuItems = 103;

// A foreground (0..15) and a background (0..7) colour code, as held in two settings
// bytes. Codes outside the ranges come only from the file or the colour dialogs.
struct ColourPair {
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool operator==(const ColourPair&) const = default;
};

// The one configuration record, one field per line of MENU.DAT, in file order.
// Numeric fields are bytes; a flag counts as set only when it holds exactly 1.
struct Settings {
    std::string TitleText;       // at most 80
    std::string MenuFooterText;  // at most 255, the year at characters 20..23
    std::string TextFooterText;  // at most 255, the year at characters 20..23
    std::uint8_t ItemCount = 0;
    std::uint8_t PrintSaveEnabled = 0;
    std::uint8_t OptionsEnabled = 0;
    // Start columns of the menu columns, numbered 1..6 (entry 0 is unused). 1..4 are
    // in the file, where 0 means the layout's default; 5 and 6 only the 103-item
    // layout sets.
    std::array<std::uint8_t, 7> GridColumns{};
    std::string SaveFileName;  // at most 36
    ColourPair MenuItemColours;
    ColourPair HighlightBarColours;
    ColourPair TextBodyColours;
    ColourPair TitleColours;
    ColourPair HighlightedLinesColours;
    ColourPair FoundTextColours;
    ColourPair PatternColours;
    std::string OddLinePattern = "  ";   // exactly 2 characters
    std::string EvenLinePattern = "  ";  // exactly 2 characters
    std::uint8_t PatternOnLines1And25 = 0;
    ColourPair Line1Colours;
    ColourPair Line25Colours;
    ColourPair BarLinesColours;
    ColourPair BarHighlightColours;
    std::uint8_t HotKeyColour = 0;
    std::uint8_t TextBorderOn = 0;
    ColourPair TextBorderColours;
    std::uint8_t SoundOn = 0;
    std::uint8_t EnglishSpelling = 0;
    std::array<std::string, 8> ReservedLines;  // 1..7, one character each

    bool operator==(const Settings&) const = default;
};

// The item names, numbered 1..103 like the items (entry 0 is unused). Names that are
// not loaded hold a single blank.
struct MenuItems {
    std::array<std::string, MaxMenuItems + 1> names;
    // Item lines of a file whose ItemCount is above 103: not shown, but written back
    // unchanged so that a rewrite loses nothing.
    std::vector<std::string> linesBeyondTable;

    MenuItems() { names.fill(" "); }
    bool operator==(const MenuItems&) const = default;
};

// A two-character pattern written 40 times: one 80-character row of the background.
inline std::string PatternLine(std::string_view pattern) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += pattern;
    line.resize(80, ' ');
    return line;
}

}  // namespace vellumark
