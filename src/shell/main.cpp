// The Vellumark reader: opens the collection in the current directory.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "screens/program_end.h"
#include "shell/startup.h"
#include "state/reader.h"
#include "system/alsa_tone_device.h"
#include "system/lp_printer.h"
#include "system/ncurses_terminal.h"
#include "system/system_clock.h"
#include "system/terminal_guard.h"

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
