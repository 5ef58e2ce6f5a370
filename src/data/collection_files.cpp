/*
 * Looks for the exact path first, then scans the directory for a name equal apart from the case of
 * A to Z. Errors go into an error_code, so an unreadable directory ends the scan instead of
 * throwing.
 */
#include "data/collection_files.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vellumark {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::filesystem::path FindCollectionFile(const std::filesystem::path& directory,
                                         std::string_view name) {
    const std::filesystem::path exact = directory / name;
    std::error_code error;
    if (std::filesystem::exists(exact, error)) return exact;
    std::optional<std::string> best;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        // Directory order is unspecified, so the smallest match is kept: "Book" beats "book", as B
        // is 66 and b is 98.
        if (SameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = candidate;
    }
    return best ? directory / *best : exact;
}

}  // namespace vellumark
