#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ports/screen_image.h"
#include "ports/terminal.h"
#include "ports/tone_device.h"

namespace vellumark {

enum class StoreId { Store1 = 1, Store2 = 2, Store3 = 3, Store4 = 4 };

// The only way the reader reaches the screen, the keyboard and the sound. It keeps the
// 80 x 25 cell grid, the four screen stores, the text cursor and the current text
// colours in memory, and brings the terminal up to date before it waits for anything.
// It follows two settings through the references it is given, so that a change made
// in the options counts at once: whether tones sound (only when the flag is exactly 1)
// and the colour of box frames.
class Console {
  public:
    Console(Terminal& terminal, ToneDevice& tones, const std::uint8_t& soundOn,
            const std::uint8_t& frameColour);

    // Direct cell writes: attribute (foreground + 16 * background) mod 256.
    void WriteAt(int column, int row, std::string_view text, int foreground, int background);
    void StoreWriteAt(StoreId store, int column, int row, std::string_view text, int foreground,
                      int background);

    void SaveScreen(StoreId store);
    void RestoreScreen(StoreId store);
    // Copies a screen image kept outside the four stores onto the visible screen.
    void ShowImage(const ScreenImage& image) {
        screen_ = image;
        Touch();
    }

    void DrawBox(int x, int y, int width, int height, int foreground, int background);
    // The same box with its frame in `frameColour`: for the boxes drawn before the
    // settings, and so HotKeyColour, are loaded.
    void DrawBox(int x, int y, int width, int height, int foreground, int background,
                 int frameColour);

    // Cursor writes in CurrentTextColours.
    void ClearScreen();
    void MoveCursor(int column, int row);
    void SetTextColour(int code);
    void SetTextBackground(int code);
    void WriteAtCursor(std::string_view text);
    void HideCursor();
    void ShowCursor();

    // Keyboard, mouse and timing.
    std::string ReadKeyName();
    // A key by its name, as ReadKeyName gives it, or else a mouse action.
    struct KeyOrMouse {
        std::string key;  // empty for a mouse action
        std::optional<MouseEvent> mouse;
    };
    KeyOrMouse ReadKeyOrMouse();
    std::uint8_t LastKeyCode() const { return lastKeyCode_; }
    bool KeyWaiting();
    std::uint8_t ReadRawKey();
    std::uint8_t WaitForKey();
    void Pause(int milliseconds);

    // Tones, each only when SoundOn is exactly 1.
    void BeepSelect();
    void BeepMove();
    void BeepInvalid();

    // Sends the grid and cursor to the terminal when they changed since the last time.
    void Present();

    const ScreenImage& Screen() const { return screen_; }
    const ScreenImage& Store(StoreId store) const { return StoreImage(store); }
    std::uint8_t CharAt(int column, int row) const { return screen_[CellOffset(column, row)]; }
    std::uint8_t AttributeAt(int column, int row) const {
        return screen_[CellOffset(column, row) + 1];
    }
    std::uint8_t CurrentTextColours() const { return textAttribute_; }
    const CursorState& Cursor() const { return cursor_; }
    // How many writes did not fit on the 80 x 25 screen (cut off at its edge, or
    // scrolling it up a row) since the console was made. The reader's screens fit, so
    // this stays 0.
    int OffScreenDraws() const { return offScreenDraws_; }

  private:
    ScreenImage& StoreImage(StoreId store) { return stores_[static_cast<int>(store) - 1]; }
    const ScreenImage& StoreImage(StoreId store) const {
        return stores_[static_cast<int>(store) - 1];
    }
    std::string NameKeyStartingWith(std::uint8_t first);
    void PutCharAtCursor(std::uint8_t character);
    void ScrollUp();
    void PlayTone(int frequencyHz, int durationMs, bool bellWhenSilent);
    void Touch() { changed_ = true; }

    Terminal& terminal_;
    ToneDevice& tones_;
    const std::uint8_t& soundOn_;
    const std::uint8_t& frameColour_;
    ScreenImage screen_{};
    std::array<ScreenImage, 4> stores_{};
    CursorState cursor_;
    std::uint8_t textAttribute_ = 0x07;
    std::uint8_t lastKeyCode_ = 0;
    bool changed_ = true;
    int offScreenDraws_ = 0;
};

// Writes a text into any screen image by the direct-write rule, clipped at the last
// cell so that nothing lands outside the screen; false when some of it was cut off.
bool WriteCells(ScreenImage& image, int column, int row, std::string_view text, int foreground,
                int background);

// A text of exactly `width` characters: cut, or padded with blanks.
std::string PadTo(std::string_view text, std::size_t width);

}  // namespace vellumark
