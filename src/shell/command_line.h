#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace vellumark {

// What the reader was asked to do: open the collection in `directory`.
struct CommandLine {
    std::filesystem::path directory = ".";
    bool mouse = true;  // false: leave mouse reporting off (--no-mouse)
};

// The command line asks for no reader: print `out` on standard output and `err` on
// standard error, then end with `status` (0 after --help and --version, 2 for a usage
// error), the terminal untouched.
struct CommandLineExit {
    int status = 0;
    std::string out;
    std::string err;
};

// The arguments after the program's name.
std::variant<CommandLine, CommandLineExit> ParseCommandLine(
    const std::vector<std::string>& arguments);

// Why `directory` cannot be opened as a collection directory (one line for standard
// error), or nothing when it can.
std::string CollectionDirectoryProblem(const std::filesystem::path& directory);

}  // namespace vellumark
