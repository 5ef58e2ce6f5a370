// The Vellumark reader: opens the collection in the current directory.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "console/alsa_tone_device.h"
#include "console/clock.h"
#include "console/ncurses_terminal.h"
#include "console/program_end.h"
#include "console/terminal_guard.h"
#include "output/lp_printer.h"
#include "shell/reader.h"
#include "shell/startup.h"

namespace {

// Runs the reader; the terminal is restored before this returns or throws.
int RunProgram() {
    using namespace vellumark;
    NcursesTerminal terminal;
    AlsaToneDevice tones;
    SystemClock clock;
    LpPrinter printer;
    Reader reader(terminal, tones, clock, std::filesystem::current_path());
    reader.printer = &printer;
    try {
        RunReader(reader);
    } catch (const ProgramEnd& end) {
        terminal.Finish(reader.console.Screen(), reader.console.Cursor());
        return end.status;
    } catch (const TerminationRequested& request) {
        return 128 + request.signal;
    }
    return 0;
}

}  // namespace

int main() {
    try {
        return RunProgram();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vellumark: %s\n", error.what());
        return 1;
    }
}
