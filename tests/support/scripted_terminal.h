#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/clock.h"
#include "ports/terminal.h"
#include "ports/tone_device.h"

namespace vellumark::testing {

// Thrown when the program asks for a key after the script has run out; it unwinds
// every modal loop back to the test.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("key script ended") {}
};

// A terminal that replays a key script and records what the program showed.
//
// A script is a list of keys separated by blanks: a single character types itself;
// names as the reader calls keys type that key ("Enter", "Esc", "Backspace", "Tab",
// "Space", "Plus", "Minus", "Up", "PgDn", "F10", "Home", "Del" ...); "Alt+F" and
// "Ctrl+A" type those chords; "Other" an unnamed extended key; "#130" the byte 130;
// "'text'" the characters of text (no blanks inside). Mouse actions: "Click(10,5)" a
// left click on column 10 of row 5, "WheelDown" and "WheelUp" a wheel step (on the
// middle of the screen, or "WheelUp(3,4)" on a given cell). A key or action written
// with a leading "^" (as in "^Esc") is typed ahead: KeyWaiting sees it and WaitForKey
// discards it. Other keys are pressed only when the program waits for one.
class ScriptedTerminal final : public Terminal {
  public:
    explicit ScriptedTerminal(std::string_view script = "") { Type(script); }

    // Appends keys to the script.
    void Type(std::string_view script);

    void Present(const ScreenImage& cells, const CursorState& cursor) override;
    std::uint8_t ReadKeyByte() override;
    bool KeyWaiting() override;
    InputEvent ReadInput() override;
    void DiscardPendingKeys() override;
    void RingBell() override { ++bells; }
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }

    bool ScriptDone() const { return events_.empty(); }

    int bells = 0;
    int presents = 0;
    std::vector<int> pauses;
    ScreenImage lastPresented{};
    CursorState lastCursor;

  private:
    struct ScriptedEvent {
        InputEvent event;
        bool typedAhead;
    };
    void DropLeadingMouse(bool typedAheadOnly);

    std::deque<ScriptedEvent> events_;
};

// The sounds the program played, in order.
class RecordingToneDevice final : public ToneDevice {
  public:
    explicit RecordingToneDevice(bool hasDevice = true) : hasDevice_(hasDevice) {}
    bool Play(int frequencyHz, int durationMs) override {
        tones.emplace_back(frequencyHz, durationMs);
        return hasDevice_;
    }
    std::vector<std::pair<int, int>> tones;

    // Counts of the three tones by frequency.
    int CountOf(int frequencyHz) const;
    int Selects() const { return CountOf(1200); }
    int Moves() const { return CountOf(650); }
    int Invalids() const { return CountOf(180); }
    void Clear() { tones.clear(); }

  private:
    bool hasDevice_;
};

class FixedClock final : public Clock {
  public:
    explicit FixedClock(int year = 2026) : year(year) {}
    int CurrentYear() const override { return year; }
    int year;
};

}  // namespace vellumark::testing
