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
// the new bytes go into a file beside it that has no name while it is written (where
// the file system can make one), which is flushed to disk, then named and renamed over
// the old file by a child process that a kill of the reader does not stop, with the
// old file's permissions (and owner where the process may set it). A symbolic link is
// written through to its target. A file the process may not write is not replaced. On
// any failure the old file stays as it was, nothing is left beside it and false is
// returned.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Removes what rewrites of `path` left behind in processes that have ended: only a
// kill of the child between naming the complete new text and its rename (or, where the
// file system has no unnamed files, a kill during the writing) leaves a file beside it. Only names
// of the rewrite's own pattern, which name the file and the process, are removed, and only once
// that process no longer runs. Every rewrite does this first; the reader does it at start-up too.
void RemoveStaleRewrites(const std::filesystem::path& path);

}  // namespace vellumark
