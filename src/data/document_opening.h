#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "data/document.h"
#include "data/settings.h"

namespace vellumark {

// "12.DAT" for document 12.
std::string DocumentFileName(int n);
// Document n in the collection directory, found without regard to case.
std::filesystem::path DocumentPath(const std::filesystem::path& directory, int n);

// Opens document n, asking for the disk while it is missing. Returns false when the
// reader pressed Esc at the prompt; cancelFlag then stays 1 for the caller to reset.
bool OpenDocument(Document& document, const std::filesystem::path& directory, int n,
                  Console& console, const Settings& settings, std::uint8_t& cancelFlag);

// The missing-file prompt; cancelFlag is 1 after Esc, 0 after any other key.
void PromptInsertDisk(Console& console, const Settings& settings, std::string_view fileName,
                      std::uint8_t& cancelFlag);

// Reads records 0 and 1 (position 0 to 2): the sections flag, the page count and,
// left in the record buffer, the title.
struct DocumentHeader {
    std::uint16_t hasSections = 0;
    std::int16_t pageCount = 0;
    std::string title;
};
DocumentHeader ReadDocumentHeader(Document& document);

}  // namespace vellumark
