#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_collection.h"

namespace vellumark::testing {

// The attribute a colour pair gives by a direct write.
inline std::uint8_t Attribute(const ColourPair& colours) {
    return static_cast<std::uint8_t>(colours.foreground + 16 * colours.background);
}

// A reader started on a collection of `itemCount` items whose MENU.DAT is MenuDatLines
// with `changes` applied (line number, new text): sound on, English wording, options and
// Print/Save offered, the text border on, bars black on light grey (0 on 7), input
// fields white on magenta (15 on 5), hot keys red (4). The menu screen is shown.
struct OptionsReader : TestReader {
    explicit OptionsReader(std::vector<std::pair<int, std::string>> changes = {},
                           int itemCount = 20);

    // Types the keys and runs the menu loop until they are used up.
    void Run(std::string_view keys);

    // The bytes of MENU.DAT now, and as they were when the reader started.
    std::string FileText() const;
    std::string fileAtStart;
    // The settings MENU.DAT now holds.
    Settings FileSettings() const;
    // The screen as the menu loop showed it before any key.
    ScreenImage menuScreen{};

    std::uint8_t ItemAttribute(int item) const {
        return AttributeAt(reader.layout.ItemColumn[item] - 1, reader.layout.ItemRow[item]);
    }
};

// MENU.DAT leads into a file system where no file can be created, not even by root,
// so every rewrite fails.
void MakeSettingsUnwritable(const OptionsReader& t);

// Attributes of the fixture's own colours.
constexpr std::uint8_t BarAttribute = 0x70;        // BarLinesColours 0 on 7
constexpr std::uint8_t HotKeyAttribute = 0x74;     // HotKeyColour 4 on 7
constexpr std::uint8_t HighlightAttribute = 0x5F;  // BarHighlightColours 15 on 5

}  // namespace vellumark::testing
