// Prints the screen the reader shows after a key script, for the browser test to
// compare the exported web site with: reader_screen COLLECTION_DIR YEAR "KEYS".
// The output is one JSON object: the 25 rows as text (each byte as its code page 437
// glyph) and the 2000 attribute bytes in screen order.
#include <cstdio>
#include <string>

#include "scripted_terminal.h"
#include "shell/startup.h"
#include "state/reader.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace {

using namespace vellumark;

std::string JsonText(const ScreenImage& screen, int row) {
    std::string json = "\"";
    for (int column = 1; column <= ScreenColumns; ++column) {
        const char32_t glyph = Cp437ToUnicode(screen[CellOffset(column, row)]);
        if (glyph == U'"' || glyph == U'\\') json += '\\';
        AppendUtf8(json, glyph);
    }
    return json + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: reader_screen COLLECTION_DIR YEAR KEYS\n", stderr);
        return 2;
    }
    testing::ScriptedTerminal terminal(argv[3]);
    testing::RecordingToneDevice tones;
    testing::FixedClock clock(std::stoi(argv[2]));
    Reader reader(terminal, tones, clock, argv[1]);
    try {
        RunReader(reader);
    } catch (const testing::ScriptEnded&) {
        // The screen is the one the reader waits on for the next key.
    }
    const ScreenImage& screen = reader.console.Screen();
    std::string json = "{\"rows\":[";
    for (int row = 1; row <= ScreenRows; ++row)
        json += (row > 1 ? "," : "") + JsonText(screen, row);
    json += "],\"attributes\":[";
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell)
        json += (cell > 0 ? "," : "") + std::to_string(screen[2 * cell + 1]);
    json += "]}\n";
    std::fputs(json.c_str(), stdout);
    return 0;
}
