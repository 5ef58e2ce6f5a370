#include "options/field_editors.h"

#include <optional>
#include <string_view>

#include "options/code_charts.h"
#include "screens/screen_writes.h"

namespace vellumark {
namespace {

// Line feed and Ctrl-Z end a line or the whole settings file, so a pattern holding one
// could never be stored there (keys give them as Ctrl+Z or the glyphs of 10 and 26).
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t CtrlZ = 26;

using ChartFunction = void (*)(Console&, const Settings&);
// The character a key adds to the entry, if it is one the field takes.
using TakeKeyFunction = std::optional<char> (*)(const std::string& keyName,
                                                std::uint8_t lastKeyCode);

// Writes a text at the field with cursor writes; the cursor stays behind it.
void WriteAtField(Console& console, int column, int row, std::string_view text) {
    console.MoveCursor(column, row);
    console.WriteAtCursor(text);
}

// The key loop both editors share. Returns the entry at Enter (possibly empty), or
// nothing at Esc, with cancelFlag set.
std::optional<std::string> EditEntry(Console& console, const Settings& settings, int column,
                                     int row, int maxLength, std::string_view currentText,
                                     ChartFunction chart, TakeKeyFunction takeKey,
                                     std::uint8_t& cancelFlag) {
    UseTextColours(console, settings.BarHighlightColours);
    std::string entry;
    console.MoveCursor(column, row);
    console.ShowCursor();
    for (;;) {
        const std::string name = console.ReadKeyName();
        if (name == "Esc") {
            console.BeepSelect();
            cancelFlag = 1;
            console.HideCursor();
            return std::nullopt;
        }
        if (name == "Enter") {
            console.BeepSelect();
            console.HideCursor();
            return entry;
        }
        if (name == "Backspace" || name == "Left") {
            if (entry.empty()) {
                console.BeepInvalid();
            } else {
                console.BeepMove();
                entry.pop_back();
            }
            WriteAtField(console, column, row, "  ");
            WriteAtField(console, column, row, entry);
        } else if (name == "F1") {
            console.BeepSelect();
            console.HideCursor();
            console.SaveScreen(StoreId::Store3);
            chart(console, settings);
            console.RestoreScreen(StoreId::Store3);
            UseTextColours(console, settings.BarHighlightColours);
            if (entry.empty()) {
                WriteAtField(console, column, row, currentText);
                console.MoveCursor(column, row);
            } else {
                WriteAtField(console, column, row, entry);
            }
            console.ShowCursor();
        } else if (const std::optional<char> typed = takeKey(name, console.LastKeyCode())) {
            if (static_cast<int>(entry.size()) >= maxLength) {
                console.BeepInvalid();
                continue;
            }
            console.BeepMove();
            entry.push_back(*typed);
            WriteAtField(console, column, row, "  ");
            WriteAtField(console, column, row, entry);
        } else {
            console.BeepInvalid();
        }
    }
}

std::optional<char> TakeDigit(const std::string& keyName, std::uint8_t /*lastKeyCode*/) {
    if (keyName.size() == 1 && keyName[0] >= '0' && keyName[0] <= '9') return keyName[0];
    return std::nullopt;
}

// Every key with a one-character name adds the code it delivered: a lower-case letter
// stays lower case, and an Alt combination named by its letter adds its scan code.
std::optional<char> TakeCharacter(const std::string& keyName, std::uint8_t lastKeyCode) {
    if (keyName.size() != 1 || lastKeyCode == LineFeed || lastKeyCode == CtrlZ) {
        return std::nullopt;
    }
    return static_cast<char>(lastKeyCode);
}

}  // namespace

std::uint8_t EditColourCode(Console& console, const Settings& settings, int column, int row,
                            int maxLength, std::uint8_t current, std::uint8_t& cancelFlag) {
    const std::optional<std::string> entry =
        EditEntry(console, settings, column, row, maxLength, std::to_string(current),
                  ShowColourChart, TakeDigit, cancelFlag);
    if (!entry || entry->empty()) return current;
    unsigned value = 0;
    for (char digit : *entry) value = (value * 10 + static_cast<unsigned>(digit - '0')) % 256;
    return static_cast<std::uint8_t>(value);
}

std::string EditPatternChars(Console& console, const Settings& settings, int column, int row,
                             int maxLength, const std::string& current, std::uint8_t& cancelFlag) {
    const std::optional<std::string> entry =
        EditEntry(console, settings, column, row, maxLength, current, ShowCharacterChart,
                  TakeCharacter, cancelFlag);
    if (!entry || entry->empty()) return current;
    if (entry->size() == 1) return *entry + ' ';
    return *entry;
}

}  // namespace vellumark
