/*
 * Turns a script of key and mouse names into a queue of events and feeds them to the program in
 * place of a real terminal. Type splits the script at blanks, tries each token as a mouse action
 * and then as a key, and queues one event per mouse action or key byte. The read methods take
 * events from the front, and an empty queue ends the run with ScriptEnded. The typedAhead flag of
 * an event decides whether KeyWaiting reports it and DiscardPendingKeys drops it.
 */
#include "scripted_terminal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "console/key_names.h"
#include "system/key_decoder.h"

namespace vellumark::testing {
namespace {

// "Click(10,5)", "WheelUp", "WheelDown(3,4)": a mouse action, or none for a key.
std::optional<MouseEvent> MouseOfToken(std::string_view token) {
    const struct {
        std::string_view name;
        MouseEvent::Kind kind;
    } actions[] = {{"Click", MouseEvent::Kind::Click},
                   {"WheelUp", MouseEvent::Kind::WheelUp},
                   {"WheelDown", MouseEvent::Kind::WheelDown}};
    for (const auto& action : actions) {
        if (!token.starts_with(action.name)) continue;
        const std::string_view cell = token.substr(action.name.size());
        // A click has no default cell, so a bare "Click" goes on to the throw below.
        if (cell.empty() && action.kind != MouseEvent::Kind::Click)
            return MouseEvent{action.kind, 40, 13};
        int column = 0;
        int row = 0;
        char close = 0;
        // Three conversions prove that a character follows the row: "(10,5)" gives 10, 5 and ')',
        // while "(10,5" gives two and throws.
        if (std::sscanf(std::string(cell).c_str(), "(%d,%d%c", &column, &row, &close) == 3 &&
            close == ')') {
            return MouseEvent{action.kind, column, row};
        }
        throw std::invalid_argument("bad mouse action in script: " + std::string(token));
    }
    return std::nullopt;
}

std::vector<std::uint8_t> BytesOfToken(std::string_view token) {
    if (token.size() == 1) return {static_cast<std::uint8_t>(token[0])};
    if (token == "Enter") return {13};
    if (token == "Esc") return {27};
    if (token == "Backspace") return {8};
    if (token == "Tab") return {9};
    if (token == "Space") return {' '};
    if (token == "Plus") return {'+'};
    if (token == "Minus") return {'-'};
    if (token == "Other") return {0, 0};
    if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
        return {token.begin() + 1, token.end() - 1};
    }
    if (token.front() == '#') {
        return {static_cast<std::uint8_t>(std::stoi(std::string(token.substr(1))))};
    }
    if (token.starts_with("Alt+") && token.size() == 5 && std::isalpha(token[4])) {
        return {0, *AltScanCode(token[4])};
    }
    if (token.starts_with("Ctrl+") && token.size() == 6 && std::isalpha(token[5])) {
        // Ctrl+A gives 65 - 65 + 1 = 1 and Ctrl+Z gives 26.
        return {static_cast<std::uint8_t>(std::toupper(token[5]) - 'A' + 1)};
    }
    if (auto scanCode = ScanCodeOfKeyName(token)) return {0, *scanCode};
    throw std::invalid_argument("unknown key in script: " + std::string(token));
}

}  // namespace

void ScriptedTerminal::Type(std::string_view script) {
    std::size_t start = 0;
    while (start < script.size()) {
        while (start < script.size() && script[start] == ' ') ++start;
        std::size_t end = script.find(' ', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view token = script.substr(start, end - start);
        start = end;
        // Blanks at the end of the script leave an empty token, and BytesOfToken needs a first
        // character to look at.
        if (token.empty()) continue;
        const bool typedAhead = token.size() > 1 && token.front() == '^';
        if (typedAhead) token.remove_prefix(1);
        if (const auto mouse = MouseOfToken(token)) {
            events_.push_back({*mouse, typedAhead});
            continue;
        }
        // An extended key is two events with the same flag, so "^F10" is discarded whole.
        for (std::uint8_t value : BytesOfToken(token)) events_.push_back({value, typedAhead});
    }
}

void ScriptedTerminal::Present(const ScreenImage& cells, const CursorState& cursor) {
    ++presents;
    lastPresented = cells;
    lastCursor = cursor;
}

std::uint8_t ScriptedTerminal::ReadKeyByte() {
    DropLeadingMouse(false);
    // No mouse event can be at the front here, so std::get finds a byte; an empty queue throws in
    // ReadInput.
    return std::get<std::uint8_t>(ReadInput());
}

bool ScriptedTerminal::KeyWaiting() {
    // A mouse action that is not typed ahead stays queued until the program waits for input.
    DropLeadingMouse(true);
    return !events_.empty() && events_.front().typedAhead;
}

InputEvent ScriptedTerminal::ReadInput() {
    if (events_.empty()) throw ScriptEnded();
    const InputEvent event = events_.front().event;
    events_.pop_front();
    return event;
}

void ScriptedTerminal::DiscardPendingKeys() {
    while (!events_.empty() && events_.front().typedAhead) events_.pop_front();
}

// Mouse actions are no keys: a read of keys throws away those before the next key.
void ScriptedTerminal::DropLeadingMouse(bool typedAheadOnly) {
    // For "^WheelDown Click(3,2) Esc", true drops the wheel step alone and false drops the click
    // as well.
    while (!events_.empty() && std::holds_alternative<MouseEvent>(events_.front().event) &&
           (events_.front().typedAhead || !typedAheadOnly)) {
        events_.pop_front();
    }
}

int RecordingToneDevice::CountOf(int frequencyHz) const {
    return static_cast<int>(std::count_if(
        tones.begin(), tones.end(), [&](const auto& tone) { return tone.first == frequencyHz; }));
}

}  // namespace vellumark::testing
