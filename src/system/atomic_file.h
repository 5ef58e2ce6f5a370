#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellumark {

// The whole contents of a regular file; nothing when it cannot be opened or read (a
// missing file, a directory, a device).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path);

// Replaces the contents of an existing file so that it is never lost or half-written:
// the new bytes go into a temporary file beside it, which is flushed to disk and renamed
// over it with its permissions (and owner where the process may set it). A symbolic
// link is written through to its target. A file the process may not write is not
// replaced. On any failure the old file stays as it was, the temporary file is removed
// and false is returned.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vellumark
