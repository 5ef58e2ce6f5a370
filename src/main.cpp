// The Vellumark reader: opens the collection in the current directory.
#include <cstdio>
#include <filesystem>

#include "console/alsa_tone_device.h"
#include "console/clock.h"
#include "console/ncurses_terminal.h"
#include "console/program_end.h"
#include "shell/reader.h"
#include "shell/startup.h"

int main() {
    using namespace vellumark;
    try {
        NcursesTerminal terminal;
        AlsaToneDevice tones;
        SystemClock clock;
        Reader reader(terminal, tones, clock, std::filesystem::current_path());
        try {
            RunReader(reader);
        } catch (const ProgramEnd& end) {
            terminal.Finish(reader.console.Screen(), reader.console.Cursor());
            return end.status;
        }
    } catch (const TerminalUnavailable& error) {
        std::fprintf(stderr, "vellumark: %s\n", error.what());
        return 1;
    }
    return 0;
}
