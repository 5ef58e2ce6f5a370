#include "console/key_names.h"

#include <array>

namespace vellumark {
namespace {

struct ScanCodeName {
    std::uint8_t scanCode;
    std::string_view name;
};

// The extended keys that have a name of their own; every other scan code is "Other".
// Eight Alt+letter keys name the plain letter, so letter commands also answer to Alt.
constexpr std::array<ScanCodeName, 30> ScanCodeNames{{
    {59, "F1"},   {60, "F2"},    {61, "F3"},   {62, "F4"},    {63, "F5"},   {64, "F6"},
    {65, "F7"},   {66, "F8"},    {67, "F9"},   {68, "F10"},   {71, "Home"}, {72, "Up"},
    {73, "PgUp"}, {74, "Minus"}, {75, "Left"}, {77, "Right"}, {78, "Plus"}, {79, "End"},
    {80, "Down"}, {81, "PgDn"},  {82, "Ins"},  {83, "Del"},   {19, "R"},    {23, "I"},
    {24, "O"},    {25, "P"},     {31, "S"},    {32, "D"},     {33, "F"},    {46, "C"},
}};

}  // namespace

std::string KeyNameOfCharacter(std::uint8_t code) {
    switch (code) {
        case 8:
            return "Backspace";
        case 13:
            return "Enter";
        case 27:
            return "Esc";
        case '+':
            return "Plus";
        case '-':
            return "Minus";
        default:
            break;
    }
    if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
    return std::string(1, static_cast<char>(code));
}

std::string KeyNameOfScanCode(std::uint8_t scanCode) {
    for (const auto& entry : ScanCodeNames) {
        if (entry.scanCode == scanCode) return std::string(entry.name);
    }
    return "Other";
}

std::optional<std::uint8_t> ScanCodeOfKeyName(std::string_view name) {
    for (const auto& entry : ScanCodeNames) {
        if (entry.name == name && entry.name.size() > 1) {
            return entry.scanCode;
        }
    }
    return std::nullopt;
}

}  // namespace vellumark
