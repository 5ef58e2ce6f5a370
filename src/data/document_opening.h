#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "data/document.h"

namespace vellumark {

// "12.DAT" for document 12.
std::string DocumentFileName(int n);
// Document n in the collection directory, found without regard to case.
std::filesystem::path DocumentPath(const std::filesystem::path& directory, int n);

// Reads records 0 and 1 (position 0 to 2): the sections flag, the page count and,
// left in the record buffer, the title.
struct DocumentHeader {
    std::uint16_t hasSections = 0;
    std::int16_t pageCount = 0;
    std::string title;
};
DocumentHeader ReadDocumentHeader(Document& document);

}  // namespace vellumark
