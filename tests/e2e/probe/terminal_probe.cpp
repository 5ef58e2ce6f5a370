// Draws a known screen through the real terminal back end and shows every key byte it
// decodes, so that the end-to-end tests can look at glyphs, colours and keys in a real
// terminal. Ctrl+Q ends it by Finish. An argument names a file to write the pid into.
#include <unistd.h>

#include <fstream>
#include <string>

#include "probe_screen.h"
#include "system/ncurses_terminal.h"
#include "system/terminal_guard.h"

int main(int argc, char** argv) {
    using namespace vellumark;
    if (argc > 1) std::ofstream(argv[1]) << getpid() << '\n';
    try {
        NcursesTerminal terminal;
        probe::ProbeScreen screen;
        for (;;) {
            terminal.Present(screen.cells, screen.cursor);
            const std::uint8_t byte = terminal.ReadKeyByte();
            if (byte == probe::FinishKey) {
                terminal.Finish(screen.cells, screen.cursor);
                return 0;
            }
            screen.AddKeyByte(byte);
        }
    } catch (const TerminationRequested& request) {
        return 128 + request.signal;
    } catch (const TerminalUnavailable& error) {
        std::fprintf(stderr, "terminal_probe: %s\n", error.what());
        return 1;
    }
}
