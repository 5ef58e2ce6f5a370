// vellumark-build: compiles a collection's source folder into MENU.DAT and its numbered
// document files, and turns a collection back into source.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "collection_build.h"

namespace {

constexpr const char* Usage =
    "Usage:\n"
    "  vellumark-build compile SOURCE_DIR OUTPUT_DIR\n"
    "      Compile the source folder (collection.txt, items.txt, information.txt,\n"
    "      distribution.txt and the item documents) into MENU.DAT and 1.DAT, 2.DAT ...\n"
    "      in OUTPUT_DIR. Nothing is written when the source has an error.\n"
    "  vellumark-build decompile COLLECTION_DIR SOURCE_DIR\n"
    "      Turn MENU.DAT and its documents back into source files in SOURCE_DIR,\n"
    "      which must be new or empty.\n"
    "  vellumark-build --help\n"
    "      Show this text.\n"
    "\n"
    "The source format is described in docs/collection-source.md.\n";

void PrintDiagnostics(const std::filesystem::path& base, const vellumark::BuildOutput& output) {
    for (const auto& warning : output.warnings) {
        vellumark::Diagnostic shown = warning;
        shown.place.file = (base / warning.place.file).string();
        std::fprintf(stderr, "warning: %s\n", shown.Text().c_str());
    }
}

bool IsEmptyOrMissing(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::exists(directory, error)) return true;
    return std::filesystem::is_directory(directory, error) &&
           std::filesystem::is_empty(directory, error);
}

int Run(std::string_view command, const std::filesystem::path& from,
        const std::filesystem::path& to) {
    try {
        vellumark::BuildOutput output;
        if (command == "compile") {
            output = vellumark::CompileCollection(from);
        } else {
            if (!IsEmptyOrMissing(to)) {
                std::fprintf(stderr,
                             "error: %s is not empty; decompile writes into a new or "
                             "empty folder\n",
                             to.string().c_str());
                return 1;
            }
            output = vellumark::DecompileCollection(from);
        }
        PrintDiagnostics(from, output);
        vellumark::WriteFiles(to, output);
        std::printf("%s: wrote %zu files into %s\n", std::string(command).c_str(),
                    output.files.size(), to.string().c_str());
        return 0;
    } catch (const vellumark::SourceError& error) {
        vellumark::Diagnostic shown = error.diagnostic();
        shown.place.file = (from / shown.place.file).string();
        std::fprintf(stderr, "error: %s\n", shown.Text().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
    }
    std::fprintf(stderr, "nothing was written\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc != 4 || (command != "compile" && command != "decompile")) {
        std::fputs(Usage, stderr);
        return 2;
    }
    return Run(command, argv[2], argv[3]);
}
