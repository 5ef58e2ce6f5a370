#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "source_text.h"

namespace vellumark {

// The names of the item list and of the two extra documents in a source folder.
inline constexpr const char* ItemListName = "items.txt";
inline constexpr const char* InformationSourceName = "information.txt";
inline constexpr const char* DistributionSourceName = "distribution.txt";

// Files by name with their bytes, and what was noticed on the way.
struct BuildOutput {
    std::map<std::string, std::string> files;
    std::vector<Diagnostic> warnings;
};

// Compiles the source folder into MENU.DAT and the numbered document files. Throws
// SourceError for the first fault, naming its file and line.
BuildOutput CompileCollection(const std::filesystem::path& sourceDirectory);

// Gives the text of the source file `name`; a file that cannot be read is a SourceError
// at `place`.
using SourceReader = std::function<std::string(const std::string& name, const SourcePlace& place)>;
// The same compile over source files that `read` gives.
BuildOutput CompileSources(const SourceReader& read);

// Turns a collection (MENU.DAT and its documents) back into source files. Throws
// SourceError when a file is missing or cannot be read as a collection file.
BuildOutput DecompileCollection(const std::filesystem::path& collectionDirectory);

// Writes the files into `directory` (made when missing): each is written beside its
// final name first and renamed into place once all are written, so a failed write
// leaves the old files as they were. Throws std::runtime_error on failure.
void WriteFiles(const std::filesystem::path& directory, const BuildOutput& output);

}  // namespace vellumark
