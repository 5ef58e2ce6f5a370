/*
 * Holds the screen in memory as pairs of character and attribute bytes, and sends it to the
 * terminal only after a change. Writes to the visible grid or the cursor mark it as changed; the
 * colour setters don't, since they affect only later cursor writes. Whatever reads keys, pauses or
 * plays a tone calls Present first, so the latest screen is up before the program waits. Direct
 * writes carry their own colours and leave the cursor alone, while cursor writes share one current
 * attribute and can scroll.
 */
#include "console/console.h"

#include <algorithm>
#include <variant>

#include "console/key_names.h"

namespace vellumark {
namespace {

constexpr std::uint8_t Blank = ' ';

// A foreground above 15 carries into the background bits: 20 on 0 gives 20, the same byte as 4 on
// 1. The mask drops whatever goes beyond 255.
std::uint8_t DirectAttribute(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground + 16 * background) & 0xFF);
}

bool OnScreen(int column, int row) {
    return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}

}  // namespace

bool WriteCells(ScreenImage& image, int column, int row, std::string_view text, int foreground,
                int background) {
    if (!OnScreen(column, row)) return false;
    const std::uint8_t attribute = DirectAttribute(foreground, background);
    int offset = CellOffset(column, row);
    // Text past column 80 runs on into the next row; only the end of the grid cuts it. What fitted
    // before the cut stays written although the result is false.
    for (char character : text) {
        if (offset >= ScreenBytes) return false;
        image[offset] = static_cast<std::uint8_t>(character);
        image[offset + 1] = attribute;
        offset += 2;
    }
    return true;
}

std::string PadTo(std::string_view text, std::size_t width) {
    std::string padded(text.substr(0, std::min(text.size(), width)));
    padded.resize(width, ' ');
    return padded;
}

Console::Console(Terminal& terminal, ToneDevice& tones, const std::uint8_t& soundOn,
                 const std::uint8_t& frameColour)
    : terminal_(terminal), tones_(tones), soundOn_(soundOn), frameColour_(frameColour) {
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        screen_[offset] = Blank;
        screen_[offset + 1] = textAttribute_;
    }
}

void Console::WriteAt(int column, int row, std::string_view text, int foreground, int background) {
    if (!WriteCells(screen_, column, row, text, foreground, background)) ++offScreenDraws_;
    Touch();
}

void Console::StoreWriteAt(StoreId store, int column, int row, std::string_view text,
                           int foreground, int background) {
    // There is no Touch here, because a store can't be seen until RestoreScreen copies it to the
    // grid and marks the change.
    if (!WriteCells(StoreImage(store), column, row, text, foreground, background))
        ++offScreenDraws_;
}

void Console::SaveScreen(StoreId store) {
    StoreImage(store) = screen_;
}

void Console::RestoreScreen(StoreId store) {
    screen_ = StoreImage(store);
    Touch();
}

void Console::DrawBox(int x, int y, int width, int height, int foreground, int background) {
    DrawBox(x, y, width, height, foreground, background, frameColour_);
}

void Console::DrawBox(int x, int y, int width, int height, int foreground, int background,
                      int frameColour) {
    SetTextBackground(background);
    SetTextColour(foreground);
    const std::string blanks(static_cast<std::size_t>(std::max(width, 0)), ' ');
    for (int row = y; row < y + height; ++row) WriteAt(x, row, blanks, foreground, background);

    SetTextColour(frameColour);
    // The frame stands one column inside the filled area on both sides: x 10 and width 20 fill
    // columns 10 to 29 and put the sides in 11 and 28.
    const int left = x + 1;
    const int right = x + width - 2;
    const int top = y;
    const int bottom = y + height - 1;
    const auto putAt = [this](int column, int row, std::uint8_t character) {
        MoveCursor(column, row);
        // MoveCursor ignores a position off the screen and leaves the cursor where it was, so
        // without this check the character would overwrite that old cell.
        if (cursor_.column == column && cursor_.row == row) PutCharAtCursor(character);
    };
    for (int row = top + 1; row <= bottom - 1; ++row) {
        putAt(left, row, 179);
        putAt(right, row, 179);
    }
    for (int column = left + 1; column <= right - 1; ++column) {
        putAt(column, top, 196);
        putAt(column, bottom, 196);
    }
    putAt(left, top, 218);
    putAt(right, top, 191);
    putAt(left, bottom, 192);
    putAt(right, bottom, 217);
}

void Console::ClearScreen() {
    for (int offset = 0; offset < ScreenBytes; offset += 2) {
        screen_[offset] = Blank;
        screen_[offset + 1] = textAttribute_;
    }
    cursor_.column = 1;
    cursor_.row = 1;
    Touch();
}

void Console::MoveCursor(int column, int row) {
    if (!OnScreen(column, row)) return;
    cursor_.column = column;
    cursor_.row = row;
    Touch();
}

// Only the background survives a new foreground: a code above 15 blinks, any other
// code stops a blink set before.
void Console::SetTextColour(int code) {
    const int blink = code > 15 ? 0x80 : 0;
    textAttribute_ = static_cast<std::uint8_t>((textAttribute_ & 0x70) | blink | (code & 0x0F));
}

// The mask 0x8F keeps the blink bit and the foreground: from 0x07, background 1 gives 0x17, and
// SetTextColour(20) then gives 0x94.
void Console::SetTextBackground(int code) {
    textAttribute_ = static_cast<std::uint8_t>((textAttribute_ & 0x8F) | ((code & 0x07) << 4));
}

void Console::WriteAtCursor(std::string_view text) {
    for (char character : text) PutCharAtCursor(static_cast<std::uint8_t>(character));
}

void Console::PutCharAtCursor(std::uint8_t character) {
    const int offset = CellOffset(cursor_.column, cursor_.row);
    screen_[offset] = character;
    screen_[offset + 1] = textAttribute_;
    Touch();
    // Past column 80 the cursor wraps to column 1 of the next row. Filling the last cell of row 25
    // scrolls at once, so the cursor stays on a real cell.
    if (++cursor_.column <= ScreenColumns) return;
    cursor_.column = 1;
    if (++cursor_.row <= ScreenRows) return;
    cursor_.row = ScreenRows;
    ScrollUp();
}

void Console::ScrollUp() {
    ++offScreenDraws_;
    constexpr int rowBytes = 2 * ScreenColumns;
    std::copy(screen_.begin() + rowBytes, screen_.end(), screen_.begin());
    for (int offset = ScreenBytes - rowBytes; offset < ScreenBytes; offset += 2) {
        screen_[offset] = Blank;
        screen_[offset + 1] = textAttribute_;
    }
}

void Console::HideCursor() {
    cursor_.visible = false;
    Touch();
}

void Console::ShowCursor() {
    cursor_.visible = true;
    Touch();
}

void Console::Present() {
    if (!changed_) return;
    terminal_.Present(screen_, cursor_);
    changed_ = false;
}

std::string Console::ReadKeyName() {
    return NameKeyStartingWith(ReadRawKey());
}

Console::KeyOrMouse Console::ReadKeyOrMouse() {
    Present();
    const InputEvent event = terminal_.ReadInput();
    if (const auto* mouse = std::get_if<MouseEvent>(&event)) return {{}, *mouse};
    return {NameKeyStartingWith(std::get<std::uint8_t>(event)), std::nullopt};
}

// The name of the key whose first byte was `first`; an extended key's scan code is
// read after it.
std::string Console::NameKeyStartingWith(std::uint8_t first) {
    // Bytes 0 and 72 give "Up" and a lone 72 gives "H", yet both leave 72 in lastKeyCode_, so that
    // code alone doesn't identify the key.
    lastKeyCode_ = first;
    if (lastKeyCode_ != 0) return KeyNameOfCharacter(lastKeyCode_);
    lastKeyCode_ = ReadRawKey();
    return KeyNameOfScanCode(lastKeyCode_);
}

bool Console::KeyWaiting() {
    Present();
    return terminal_.KeyWaiting();
}

std::uint8_t Console::ReadRawKey() {
    Present();
    return terminal_.ReadKeyByte();
}

std::uint8_t Console::WaitForKey() {
    Present();
    // Keys typed before this point are dropped, so only a later press counts. For an extended key
    // the result is 0 and the scan code is in lastKeyCode_.
    terminal_.DiscardPendingKeys();
    const std::uint8_t first = terminal_.ReadKeyByte();
    lastKeyCode_ = first;
    if (first == 0) lastKeyCode_ = terminal_.ReadKeyByte();
    return first;
}

void Console::Pause(int milliseconds) {
    Present();
    terminal_.Pause(milliseconds);
}

void Console::BeepSelect() {
    PlayTone(1200, 50, false);
}
void Console::BeepMove() {
    PlayTone(650, 10, false);
}
void Console::BeepInvalid() {
    PlayTone(180, 60, true);
}

void Console::PlayTone(int frequencyHz, int durationMs, bool bellWhenSilent) {
    if (soundOn_ != 1) return;
    Present();
    // The bell rings only when the device reports failure and the caller wants a substitute, which
    // of the three beeps only BeepInvalid does.
    if (!tones_.Play(frequencyHz, durationMs) && bellWhenSilent) terminal_.RingBell();
}

}  // namespace vellumark
