#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/settings.h"

namespace vellumark {

// How a field of MENU.DAT is held: the number kinds are one number line each and differ
// only in what a collection's source may write for them.
enum class SettingsFieldKind {
    Text,      // one line of at most `limit` characters
    Pattern,   // one line of exactly `limit` characters, padded with blanks
    Count,     // a number line: the number of menu items
    Flag,      // a number line: set only when it holds 1
    Colour,    // a number line: a colour code
    Pair,      // two number lines: foreground, then background
    Columns,   // `limit` number lines: GridColumns 1 up to `limit`
    Reserved,  // `limit` lines of one character: ReservedLines 1 up to `limit`
};

// One field of MENU.DAT: its name, its kind, its limit and where it lives in Settings.
struct SettingsField {
    std::string_view name;
    SettingsFieldKind kind;
    std::size_t limit = 0;
    std::string Settings::*text = nullptr;
    std::uint8_t Settings::*byte = nullptr;
    ColourPair Settings::*pair = nullptr;
};

namespace settings_fields {

constexpr SettingsField Text(std::string_view name, std::string Settings::*text,
                             std::size_t limit) {
    return {name, SettingsFieldKind::Text, limit, text};
}
constexpr SettingsField Pattern(std::string_view name, std::string Settings::*text) {
    return {name, SettingsFieldKind::Pattern, 2, text};
}
constexpr SettingsField Byte(std::string_view name, SettingsFieldKind kind,
                             std::uint8_t Settings::*byte) {
    return {name, kind, 0, nullptr, byte};
}
constexpr SettingsField Flag(std::string_view name, std::uint8_t Settings::*byte) {
    return Byte(name, SettingsFieldKind::Flag, byte);
}
constexpr SettingsField Pair(std::string_view name, ColourPair Settings::*pair) {
    return {name, SettingsFieldKind::Pair, 0, nullptr, nullptr, pair};
}

}  // namespace settings_fields

// Every field of MENU.DAT in the order of the file: the reader's parse and rewrite and
// the collection compiler's settings source all follow this one table.
inline constexpr std::array<SettingsField, 28> SettingsFields = [] {
    using namespace settings_fields;
    using Kind = SettingsFieldKind;
    return std::array<SettingsField, 28>{{
        Text("TitleText", &Settings::TitleText, 80),
        Text("MenuFooterText", &Settings::MenuFooterText, 255),
        Text("TextFooterText", &Settings::TextFooterText, 255),
        Byte("ItemCount", Kind::Count, &Settings::ItemCount),
        Flag("PrintSaveEnabled", &Settings::PrintSaveEnabled),
        Flag("OptionsEnabled", &Settings::OptionsEnabled),
        SettingsField{"GridColumns", Kind::Columns, 4},
        Text("SaveFileName", &Settings::SaveFileName, 36),
        Pair("MenuItemColours", &Settings::MenuItemColours),
        Pair("HighlightBarColours", &Settings::HighlightBarColours),
        Pair("TextBodyColours", &Settings::TextBodyColours),
        Pair("TitleColours", &Settings::TitleColours),
        Pair("HighlightedLinesColours", &Settings::HighlightedLinesColours),
        Pair("FoundTextColours", &Settings::FoundTextColours),
        Pair("PatternColours", &Settings::PatternColours),
        Pattern("OddLinePattern", &Settings::OddLinePattern),
        Pattern("EvenLinePattern", &Settings::EvenLinePattern),
        Flag("PatternOnLines1And25", &Settings::PatternOnLines1And25),
        Pair("Line1Colours", &Settings::Line1Colours),
        Pair("Line25Colours", &Settings::Line25Colours),
        Pair("BarLinesColours", &Settings::BarLinesColours),
        Pair("BarHighlightColours", &Settings::BarHighlightColours),
        Byte("HotKeyColour", Kind::Colour, &Settings::HotKeyColour),
        Flag("TextBorderOn", &Settings::TextBorderOn),
        Pair("TextBorderColours", &Settings::TextBorderColours),
        Flag("SoundOn", &Settings::SoundOn),
        Flag("EnglishSpelling", &Settings::EnglishSpelling),
        SettingsField{"ReservedLines", Kind::Reserved, 7},
    }};
}();

}  // namespace vellumark
