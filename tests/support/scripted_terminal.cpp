#include "scripted_terminal.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "console/key_names.h"
#include "system/key_decoder.h"

namespace vellumark::testing {
namespace {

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
        if (token.empty()) continue;
        const bool typedAhead = token.size() > 1 && token.front() == '^';
        if (typedAhead) token.remove_prefix(1);
        Push(BytesOfToken(token), typedAhead);
    }
}

void ScriptedTerminal::Push(std::vector<std::uint8_t> bytes, bool typedAhead) {
    for (std::uint8_t value : bytes) keys_.push_back({value, typedAhead});
}

void ScriptedTerminal::Present(const ScreenImage& cells, const CursorState& cursor) {
    ++presents;
    lastPresented = cells;
    lastCursor = cursor;
}

std::uint8_t ScriptedTerminal::ReadKeyByte() {
    if (keys_.empty()) throw ScriptEnded();
    const std::uint8_t value = keys_.front().value;
    keys_.pop_front();
    return value;
}

bool ScriptedTerminal::KeyWaiting() {
    return !keys_.empty() && keys_.front().typedAhead;
}

void ScriptedTerminal::DiscardPendingKeys() {
    while (!keys_.empty() && keys_.front().typedAhead) keys_.pop_front();
}

int RecordingToneDevice::CountOf(int frequencyHz) const {
    return static_cast<int>(std::count_if(
        tones.begin(), tones.end(), [&](const auto& tone) { return tone.first == frequencyHz; }));
}

}  // namespace vellumark::testing
