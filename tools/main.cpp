// vellumark-build: compiles a collection's source folder into MENU.DAT and its numbered
// document files, turns a collection back into source, and publishes a collection as a
// web site.
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "collection_build.h"
#include "web/web_export.h"

namespace {

// Adjacent literals join into one string. It is printed whole with fputs, so a percent sign in it
// would need no escape.
constexpr const char* Usage =
    "Usage: vellumark-build compile SOURCE_DIR OUTPUT_DIR\n"
    "       vellumark-build decompile COLLECTION_DIR SOURCE_DIR\n"
    "       vellumark-build export-html COLLECTION_DIR OUTPUT_DIR\n"
    "\n"
    "  compile      Compile the source folder (collection.txt, items.txt,\n"
    "               information.txt, distribution.txt and the item documents) into\n"
    "               MENU.DAT and 1.DAT, 2.DAT ... in OUTPUT_DIR. Nothing is written when\n"
    "               the source has errors.\n"
    "  decompile    Turn MENU.DAT and its documents back into source files in\n"
    "               SOURCE_DIR, which must be new or empty.\n"
    "  export-html  Publish a compiled collection (MENU.DAT and its documents) as a\n"
    "               static web site in OUTPUT_DIR: index.html shows the menu screen,\n"
    "               1.html, 2.html ... the documents, read with the reader's keys in\n"
    "               any browser, from the file system or from a web server.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "The source format is described in vellumark-source(5).\n";

// The text goes through "%s" and is never the format itself, so a percent sign in a folder name is
// printed as it stands. Using stderr keeps stdout for the help, the version and the closing count
// of files.
void PrintLine(const std::string& text) {
    std::fprintf(stderr, "vellumark-build: %s\n", text.c_str());
}

// Exit status 2 marks a wrong command line, apart from the 1 that Run returns when a command
// fails.
int UsageError(const std::string& what) {
    PrintLine(what);
    std::fputs("Try 'vellumark-build --help'.\n", stderr);
    return 2;
}

// A diagnostic with its file named as the user named the folder.
std::string Shown(const std::filesystem::path& base, vellumark::Diagnostic diagnostic) {
    diagnostic.place.file = (base / diagnostic.place.file).string();
    return diagnostic.Text();
}

// The year of the local date, which the web export puts into the footers as the reader
// does at start-up.
int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 124 gives 2024.
    return local.tm_year + 1900;
}

bool IsEmptyOrMissing(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::exists(directory, error)) return true;
    // is_empty is also true for a regular file of zero bytes, so the directory test must come
    // first; a path that names a file gives false.
    return std::filesystem::is_directory(directory, error) &&
           std::filesystem::is_empty(directory, error);
}

int Run(std::string_view command, const std::filesystem::path& from,
        const std::filesystem::path& to) {
    try {
        vellumark::BuildOutput output;
        if (command == "compile") {
            output = vellumark::CompileCollection(from);
        } else if (command == "export-html") {
            output = vellumark::ExportWebSite(from, CurrentYear());
        } else {
            // Tested before the collection is read, so a refused target costs no work.
            if (!IsEmptyOrMissing(to)) {
                PrintLine(to.string() +
                          " is not empty; decompile writes into a new or empty folder");
                return 1;
            }
            output = vellumark::DecompileCollection(from);
        }
        for (const auto& warning : output.warnings) {
            // The list is const here, so a copy takes the mark. It goes into the message and not
            // the place, which gives "file:line: warning: ..." once Shown has run.
            vellumark::Diagnostic marked = warning;
            marked.message = "warning: " + marked.message;
            PrintLine(Shown(from, marked));
        }
        // Warnings are already out by now, so they are seen even when writing throws.
        vellumark::WriteFiles(to, output);
        // A string_view need not end in a zero byte, which "%s" relies on, hence the copy into a
        // string.
        std::printf("%s: wrote %zu files into %s\n", std::string(command).c_str(),
                    output.files.size(), to.string().c_str());
        return 0;
    } catch (const vellumark::SourceError& error) {
        // SourceError and filesystem_error both derive from std::exception, so their handlers must
        // stand before the general one, which would otherwise take them and print only what().
        for (const auto& diagnostic : error.diagnostics()) PrintLine(Shown(from, diagnostic));
        // The collector gives up as soon as it holds Limit errors, so a full list may not be the
        // complete one.
        if (error.diagnostics().size() >= vellumark::ErrorCollector::Limit) {
            PrintLine("stopped after " + std::to_string(error.diagnostics().size()) + " errors");
        }
    } catch (const std::filesystem::filesystem_error& error) {
        PrintLine(error.path1().string() + ": " + error.code().message());
    } catch (const std::exception& error) {
        PrintLine(error.what());
    }
    PrintLine("nothing was written");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The size test comes before front(), which an empty argument does not allow, and it also
        // makes a lone "-" an operand. Options may stand between operands until "--" ends them.
        if (optionsEnd || argument.size() < 2 || argument.front() != '-') {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "-h" || argument == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (argument == "-V" || argument == "--version") {
            std::puts("vellumark-build " VELLUMARK_VERSION);
            return 0;
        } else {
            return UsageError("unknown option '" + argument + "'");
        }
    }
    if (operands.empty()) return UsageError("no command: compile, decompile or export-html");
    const std::string& command = operands.front();
    // The name is checked before the operands are counted, because the message about the count
    // names the folders this command takes.
    if (command != "compile" && command != "decompile" && command != "export-html") {
        return UsageError("unknown command '" + command + "': compile, decompile or export-html");
    }
    const char* folders = command == "compile"     ? "SOURCE_DIR and OUTPUT_DIR"
                          : command == "decompile" ? "COLLECTION_DIR and SOURCE_DIR"
                                                   : "COLLECTION_DIR and OUTPUT_DIR";
    // The command itself is the first operand, so two folders make three, and size() - 1 is the
    // number of folders given.
    if (operands.size() != 3) {
        return UsageError(command + " takes two folders, " + folders + ", not " +
                          std::to_string(operands.size() - 1));
    }
    return Run(command, operands[1], operands[2]);
}
