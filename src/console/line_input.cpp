#include "console/line_input.h"

namespace vellumark {
namespace {

// The field's cells in its colours, the entry written from its first cell and the
// cursor just after the entry (after a full entry: the column after the field).
void RedrawField(Console& console, int foreground, int background, int column, int row,
                 int maxLength, const std::string& text) {
    console.WriteAt(column, row, std::string(static_cast<std::size_t>(maxLength), ' '), foreground,
                    background);
    console.WriteAt(column, row, text, foreground, background);
    console.MoveCursor(column + static_cast<int>(text.size()), row);
}

// Whether the one-character KeyName came from the character key LastKeyCode holds.
// The Alt combinations that are named by a letter leave their scan code there instead.
bool TypedAsCharacter(char name, std::uint8_t lastKeyCode) {
    const std::uint8_t typed =
        lastKeyCode >= 'a' && lastKeyCode <= 'z' ? lastKeyCode - ('a' - 'A') : lastKeyCode;
    return typed == static_cast<std::uint8_t>(name);
}

}  // namespace

void LineInput(Console& console, int foreground, int background, int column, int row, int maxLength,
               std::string& text, std::uint8_t& cancelFlag, std::string_view hint) {
    text.clear();
    RedrawField(console, foreground, background, column, row, maxLength, text);
    if (!hint.empty()) console.WriteAt(column, row, hint, foreground, background);
    console.ShowCursor();

    for (;;) {
        const std::string name = console.ReadKeyName();
        if (name == "Esc" || name == "Enter") {
            console.BeepSelect();
            if (name == "Esc") cancelFlag = 1;
            console.HideCursor();
            return;
        }
        if (name == "Backspace" || name == "Left") {
            if (text.empty()) {
                console.BeepInvalid();
            } else {
                console.BeepMove();
                text.pop_back();
            }
            RedrawField(console, foreground, background, column, row, maxLength, text);
        } else if (name.size() == 1 && TypedAsCharacter(name[0], console.LastKeyCode()) &&
                   static_cast<int>(text.size()) < maxLength) {
            console.BeepMove();
            text.push_back(static_cast<char>(console.LastKeyCode()));
            RedrawField(console, foreground, background, column, row, maxLength, text);
        } else {
            // A full field, an Alt combination named by a letter, or any other key.
            console.BeepInvalid();
        }
    }
}

}  // namespace vellumark
