#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "search/find.h"
#include "test_collection.h"
#include "viewer_test_support.h"

namespace vellumark::testing {

// A scripted terminal that lets a test act when a key byte is read (to make a file
// appear, or to save the screen the way Print does) or when the search looks for a key.
class HookedTerminal final : public Terminal {
  public:
    void Present(const ScreenImage& cells, const CursorState& cursor) override {
        script.Present(cells, cursor);
    }
    std::uint8_t ReadKeyByte() override {
        const std::uint8_t key = script.ReadKeyByte();
        screenAtKey[key] = script.lastPresented;
        if (onKey) onKey(key);
        return key;
    }
    bool KeyWaiting() override {
        if (onKeyWaiting) onKeyWaiting();
        return script.KeyWaiting();
    }
    void DiscardPendingKeys() override { script.DiscardPendingKeys(); }
    void RingBell() override { script.RingBell(); }
    void Pause(int milliseconds) override { script.Pause(milliseconds); }

    ScriptedTerminal script;
    // For each key byte, the screen shown when it was last read.
    std::map<std::uint8_t, ScreenImage> screenAtKey;
    std::function<void(std::uint8_t)> onKey;
    std::function<void()> onKeyWaiting;
};

// A reader over `itemCount` menu documents written by the test, with the viewer colours
// and a menu screen that reads "MENU" at the top left.
struct SearchFixture {
    explicit SearchFixture(int itemCount = 3) : reader(terminal, tones, clock, directory.path()) {
        BindViewerCommands(reader);
        UseViewerColours(reader.settings);
        reader.settings.BarHighlightColours = {15, 5};
        reader.settings.ItemCount = static_cast<std::uint8_t>(itemCount);
        FillFrame(reader.console);
        reader.console.WriteAt(1, 1, "MENU", 15, 0);
        menuScreen = reader.console.Screen();
    }

    void Write(int n, const std::string& title, const std::vector<DocumentLine>& lines) {
        WriteDocument(directory.path(), n, title, lines);
    }
    void Remove(int n) { std::filesystem::remove(directory.path() / (std::to_string(n) + ".DAT")); }

    // F on the menu screen (after the menu loop's BeepSelect); true when it returned
    // before the keys ran out.
    bool FindOnMenu(const std::string& keys) {
        return Run(keys, [this] { FindFromMenu(reader); });
    }
    // Enter on document n, then the keys in the viewer.
    bool View(int n, const std::string& keys) {
        return Run(keys, [this, n] { ViewDocument(reader, n); });
    }
    // The screen when the reader was last asked for a key.
    const ScreenImage& Shown() const { return terminal.script.lastPresented; }
    std::string ShownText(int column, int row, int length) const {
        return ImageText(Shown(), column, row, length);
    }
    std::uint8_t ShownAttribute(int column, int row) const {
        return Shown()[CellOffset(column, row) + 1];
    }
    std::string TextAt(int column, int row, int length) const {
        return ImageText(reader.console.Screen(), column, row, length);
    }
    std::uint8_t AttributeAt(int column, int row) const {
        return reader.console.AttributeAt(column, row);
    }
    // The "Page n of m" text at the right end of line 2.
    std::string ShownPageNumber() const {
        const std::string text = ShownText(60, 2, 19);
        return text.substr(text.find_first_not_of(' '));
    }
    // The screen shown when `key` was last read.
    const ScreenImage& ScreenAtKey(std::uint8_t key) { return terminal.screenAtKey[key]; }

    TempDirectory directory;
    HookedTerminal terminal;
    RecordingToneDevice tones;
    FixedClock clock;
    Reader reader;
    ScreenImage menuScreen{};

  private:
    bool Run(const std::string& keys, const std::function<void()>& command) {
        terminal.script.Type(keys);
        try {
            command();
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }
};

// Pages that never hold the search text: "<name> page k" then an end line, `pages` times.
inline std::vector<DocumentLine> PlainPages(const std::string& name, int pages) {
    std::vector<DocumentLine> lines;
    for (int k = 1; k <= pages; ++k) {
        lines.push_back({name + " page " + std::to_string(k), 20});
        lines.push_back({"end " + std::to_string(k), 40});
    }
    return lines;
}

}  // namespace vellumark::testing
