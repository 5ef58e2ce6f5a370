// The Vellumark reader: opens the collection in the directory named on the command
// line, or in the current directory.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/text_form.h"
#include "screens/program_end.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "state/reader.h"
#include "system/alsa_tone_device.h"
#include "system/lp_printer.h"
#include "system/ncurses_terminal.h"
#include "system/system_clock.h"
#include "system/terminal_guard.h"

namespace {

void PrintError(const std::string& message) {
    std::fprintf(stderr, "vellumark: %s\n", message.c_str());
}

// Mouse reporting is on unless --no-mouse or VELLUMARK_MOUSE=0 leaves it off, so that
// the terminal's own text selection works as before.
bool MouseWanted(const vellumark::CommandLine& commandLine) {
    const char* setting = std::getenv("VELLUMARK_MOUSE");
    return commandLine.mouse && (setting == nullptr || std::string_view(setting) != "0");
}

// Runs the reader on `directory`; the terminal is restored before this returns or
// throws.
int RunProgram(const std::filesystem::path& directory, bool mouse) {
    using namespace vellumark;
    NcursesTerminal terminal(TerminalOptions{.mouse = mouse});
    AlsaToneDevice tones;
    SystemClock clock;
    LpPrinter printer;
    Reader reader(terminal, tones, clock, directory);
    reader.printer = &printer;
    reader.textForm = TextFormFromSetting(std::getenv("VELLUMARK_DOS_TEXT"));
    try {
        RunReader(reader);
    } catch (const ProgramEnd& end) {
        terminal.Finish(reader.console.Screen(), reader.console.Cursor());
        if (!end.message.empty()) PrintError(end.message);
        return end.status;
    } catch (const TerminationRequested& request) {
        return 128 + request.signal;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vellumark;
    const auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* exit = std::get_if<CommandLineExit>(&parsed)) {
        std::fputs(exit->out.c_str(), stdout);
        std::fputs(exit->err.c_str(), stderr);
        return exit->status;
    }
    const CommandLine& commandLine = std::get<CommandLine>(parsed);
    if (const std::string problem = CollectionDirectoryProblem(commandLine.directory);
        !problem.empty()) {
        PrintError(problem);
        return 1;
    }
    try {
        return RunProgram(std::filesystem::canonical(commandLine.directory),
                          MouseWanted(commandLine));
    } catch (const std::exception& error) {
        PrintError(error.what());
        return 1;
    }
}
