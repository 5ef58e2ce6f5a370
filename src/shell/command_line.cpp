/*
 * Turns the arguments into either a CommandLine to run with or a CommandLineExit holding the text
 * and status to end with. Parsing neither prints nor looks at the file system; whether the
 * directory can be used is a separate question, answered by CollectionDirectoryProblem.
 */
#include "shell/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "shell/version.h"

namespace vellumark {
namespace {

constexpr const char* Usage =
    "Usage: vellumark [OPTION]... [DIRECTORY]\n"
    "Read the collection of documents in DIRECTORY (the current directory without one)\n"
    "in a full-screen 80 x 25 reader.\n"
    "\n"
    "  --no-mouse     leave mouse reporting off (also VELLUMARK_MOUSE=0)\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The collection is MENU.DAT and its numbered document files 1.DAT, 2.DAT ...\n"
    "See vellumark(1).\n";

CommandLineExit UsageError(const std::string& what) {
    return {2, "", "vellumark: " + what + "\nTry 'vellumark --help'.\n"};
}

}  // namespace

std::variant<CommandLine, CommandLineExit> ParseCommandLine(
    const std::vector<std::string>& arguments) {
    CommandLine line;
    // Kept apart from line.directory, whose default "." would look the same as a "." that was
    // typed.
    bool directoryGiven = false;
    bool optionsEnd = false;
    for (const std::string& argument : arguments) {
        // A lone "-" and an empty argument count as directories, and so does everything after
        // "--": "-- -x" opens the directory "-x".
        const bool option = !optionsEnd && argument.size() > 1 && argument.front() == '-';
        if (!option) {
            if (directoryGiven)
                return UsageError("only one DIRECTORY, not also '" + argument + "'");
            line.directory = argument;
            directoryGiven = true;
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "-h" || argument == "--help") {
            // Returns at once, so order matters: "--help --bogus" shows the help, "--bogus --help"
            // is a usage error.
            return CommandLineExit{0, Usage, ""};
        } else if (argument == "-V" || argument == "--version") {
            return CommandLineExit{0, "vellumark " VELLUMARK_VERSION "\n", ""};
        } else if (argument == "--no-mouse") {
            line.mouse = false;
        } else {
            return UsageError("unknown option '" + argument + "'");
        }
    }
    // Tested after the loop, so an empty DIRECTORY followed by --help still shows the help.
    if (directoryGiven && line.directory.empty()) return UsageError("the DIRECTORY is empty");
    return line;
}

std::string CollectionDirectoryProblem(const std::filesystem::path& directory) {
    struct stat status {};
    // stat follows symbolic links, so a link to a directory is accepted.
    if (::stat(directory.c_str(), &status) != 0) {
        return "cannot open " + directory.string() + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(status.st_mode)) return directory.string() + " is not a directory";
    return {};
}

}  // namespace vellumark
