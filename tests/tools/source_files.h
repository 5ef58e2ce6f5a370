#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vellumark::testing {

// Writes a small valid source folder (one item "First item" from a.txt) with the
// files of `replacing` written over it or added to it.
void WriteSourceFolder(const std::filesystem::path& directory,
                       const std::map<std::string, std::string>& replacing);

// The files of a directory by name, with their bytes.
std::map<std::string, std::string> ReadFolder(const std::filesystem::path& directory);

}  // namespace vellumark::testing
