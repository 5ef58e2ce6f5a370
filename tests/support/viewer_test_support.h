#pragma once

#include <string>

#include "test_collection.h"

namespace vellumark::testing {

// Attributes of the distinct colour pairs that UseViewerColours sets.
namespace attr {
constexpr int TextBody = 7 + 16 * 1;
constexpr int Title = 14 + 16 * 1;
constexpr int Highlighted = 11 + 16 * 1;
constexpr int FoundBlinking = (12 + 128 + 16 * 7) % 256;
constexpr int Bar = 0 + 16 * 7;
constexpr int HotKey = 4 + 16 * 7;
constexpr int Line1 = 15 + 16 * 4;
constexpr int Line25 = 14 + 16 * 2;
constexpr int Pattern = 9 + 16 * 1;
constexpr int Frame = 8;  // what FillFrame leaves in Store4
}  // namespace attr

// Viewer settings with a distinct colour pair for every part of the page and frame,
// sound on, Print and Save offered and the pattern on lines 1 and 25.
inline void UseViewerColours(Settings& settings) {
    settings.TextBodyColours = {7, 1};
    settings.TitleColours = {14, 1};
    settings.HighlightedLinesColours = {11, 1};
    settings.FoundTextColours = {12, 7};
    settings.BarLinesColours = {0, 7};
    settings.HotKeyColour = 4;
    settings.Line1Colours = {15, 4};
    settings.Line25Colours = {14, 2};
    settings.PatternColours = {9, 1};
    settings.OddLinePattern = "\xB0\xB1";
    settings.PatternOnLines1And25 = 1;
    settings.PrintSaveEnabled = 1;
    settings.TextFooterText = "Text footer";
    settings.SoundOn = 1;
}

// Store4 as the menu painting would leave it: here every cell a '.' in attribute 8.
inline void FillFrame(Console& console) {
    console.StoreWriteAt(StoreId::Store4, 1, 1, std::string(2000, '.'), attr::Frame, 0);
}

}  // namespace vellumark::testing
