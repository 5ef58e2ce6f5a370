#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_collection.h"

namespace vellumark::testing {

// The attribute a colour pair gives by a direct write.
inline std::uint8_t Attribute(const ColourPair& colours) {
    return static_cast<std::uint8_t>(colours.foreground + 16 * colours.background);
}

// A reader whose settings and items are set as a loaded MENU.DAT would leave them:
// `itemCount` items named "Item 1", "Item 2" ..., sound on, options offered, a
// distinct colour pair for every field.
struct MenuReader : TestReader {
    explicit MenuReader(int itemCount) {
        Settings& s = reader.settings;
        s.TitleText = "Test Collection";
        s.MenuFooterText = "Menu footer (c) 2026 Test House";
        s.ItemCount = static_cast<std::uint8_t>(itemCount);
        s.OptionsEnabled = 1;
        s.MenuItemColours = {15, 1};
        s.HighlightBarColours = {1, 7};
        s.PatternColours = {9, 1};
        s.OddLinePattern = "\xB0\xB1";
        s.EvenLinePattern = "\xB1\xB0";
        s.PatternOnLines1And25 = 1;
        s.Line1Colours = {15, 4};
        s.Line25Colours = {14, 2};
        s.BarLinesColours = {0, 7};
        s.BarHighlightColours = {15, 5};
        s.HotKeyColour = 4;
        s.TextBorderOn = 1;
        s.TextBorderColours = {10, 3};
        s.SoundOn = 1;
        for (int item = 1; item <= std::min(itemCount, MaxMenuItems); ++item) {
            reader.menuItems.names[item] = "Item " + std::to_string(item);
        }
    }

    // What start-up does once the settings are loaded, without its tone.
    void ShowMenu();
    // Types the keys and runs the menu loop until they are used up.
    void RunMenu(std::string_view keys);

    // The cell where item n's highlight starts.
    std::uint8_t ItemAttribute(int item) const {
        return AttributeAt(reader.layout.ItemColumn[item] - 1, reader.layout.ItemRow[item]);
    }
};

}  // namespace vellumark::testing
