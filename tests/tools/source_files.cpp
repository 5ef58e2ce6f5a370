/*
 * Builds a small source folder on disk for a test and reads a folder back as a map from file name
 * to content. Writing and reading both use binary mode, so line ends are not translated and the
 * bytes compare exactly on any platform.
 */
#include "source_files.h"

#include <fstream>
#include <iterator>

namespace vellumark::testing {

void WriteSourceFolder(const std::filesystem::path& directory,
                       const std::map<std::string, std::string>& replacing) {
    std::map<std::string, std::string> files = {
        {"collection.txt", "TitleText = Test\n"},
        {"items.txt", "a.txt | First item\n"},
        {"a.txt", "a\n"},
        {"information.txt", "Info\n"},
        {"distribution.txt", "Dist\n"},
    };
    // Indexing overwrites a default of the same name or adds a new file, so a caller can empty a
    // default file but not leave it out.
    for (const auto& [name, text] : replacing) files[name] = text;
    for (const auto& [name, text] : files) {
        std::ofstream(directory / name, std::ios::binary) << text;
    }
}

std::map<std::string, std::string> ReadFolder(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

}  // namespace vellumark::testing
