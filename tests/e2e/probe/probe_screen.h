#pragma once

// The screen the terminal probe draws; the end-to-end tests read the same layout.
#include <array>
#include <cstdint>
#include <string>

#include "ports/screen_image.h"

namespace vellumark::probe {

constexpr std::uint8_t FinishKey = 17;  // Ctrl+Q

// Row 1: bytes 1..31 then 127 and 0 in columns 1..33. Rows 2 to 4: bytes 128..255,
// 48, 48 and 32 of them. All grey on black.
constexpr int GlyphRow = 1;
constexpr int HighRows[] = {2, 3, 4};

// Row 6: one 'X' in each attribute, from column 1.
constexpr int ColourRow = 6;
constexpr std::array<std::uint8_t, 8> ColourAttributes{0x1E, 0x4F, 0x70, 0x8C,
                                                       0x25, 0x63, 0xF9, 0x07};

// Row 8 names the key rows; rows 9 to 24 hold the key bytes as decimal numbers
// separated by blanks. Row 25 ends with a full block in its last cell.
constexpr int KeyLabelRow = 8;
constexpr int FirstKeyRow = 9;
constexpr int CursorColumn = 7;  // the cursor stands on the "Keys:" row, column 7

struct ProbeScreen {
    ProbeScreen() {
        for (int offset = 0; offset < ScreenBytes; offset += 2) {
            cells[offset] = ' ';
            cells[offset + 1] = 0x07;
        }
        for (int byte = 1; byte < 32; ++byte)
            Put(byte, GlyphRow, static_cast<std::uint8_t>(byte), 0x07);
        Put(32, GlyphRow, 127, 0x07);
        Put(33, GlyphRow, 0, 0x07);
        for (int byte = 128; byte < 256; ++byte) {
            const int index = byte - 128;
            Put(1 + index % 48, HighRows[index / 48], static_cast<std::uint8_t>(byte), 0x07);
        }
        for (std::size_t i = 0; i < ColourAttributes.size(); ++i) {
            Put(static_cast<int>(i) + 1, ColourRow, 'X', ColourAttributes[i]);
        }
        PutText(1, KeyLabelRow, "Keys:");
        PutText(1, ScreenRows, "probe");
        Put(ScreenColumns, ScreenRows, 219, 0x0F);
        cursor = {CursorColumn, KeyLabelRow, true};
    }

    void AddKeyByte(std::uint8_t byte) {
        keys += (keys.empty() ? "" : " ") + std::to_string(byte);
        const int lastRow = ScreenRows - 1;
        for (int row = FirstKeyRow; row <= lastRow; ++row) {
            const std::size_t start = static_cast<std::size_t>(row - FirstKeyRow) * ScreenColumns;
            std::string line = start < keys.size() ? keys.substr(start, ScreenColumns) : "";
            line.resize(ScreenColumns, ' ');
            PutText(1, row, line);
        }
    }

    void Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
        cells[CellOffset(column, row)] = character;
        cells[CellOffset(column, row) + 1] = attribute;
    }
    void PutText(int column, int row, const std::string& text) {
        for (char character : text) Put(column++, row, static_cast<std::uint8_t>(character), 0x07);
    }

    ScreenImage cells{};
    CursorState cursor;
    std::string keys;
};

}  // namespace vellumark::probe
