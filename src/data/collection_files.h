#pragma once

#include <filesystem>
#include <string_view>

namespace vellumark {

// The file `name` of the collection directory, found without regard to case. When
// several names match, the one spelled exactly as asked wins, then the first in byte
// order; when none matches, directory / name is returned as it is.
std::filesystem::path FindCollectionFile(const std::filesystem::path& directory,
                                         std::string_view name);

}  // namespace vellumark
