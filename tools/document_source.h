#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source_text.h"

namespace vellumark {

// The rows one page shows between the title bars and the hint bar.
constexpr int PageRows = 19;

// One record of a document's text, in code page 437, with the line it came from.
struct DocumentRow {
    std::string text;
    std::int16_t LineCode = 20;
    int line = 0;
};

// A document file read from its source: the lines as records, every page and section
// end in place, and what the header needs.
struct DocumentSource {
    std::optional<std::string> title;              // from "@title", code page 437
    std::optional<std::int16_t> sectionsOverride;  // from "@sections"
    std::vector<DocumentRow> rows;
    std::vector<Diagnostic> warnings;  // pages taller than the screen
};

// Reads the lines of a document file. A missing last page end is put on the last line;
// a page of more than 19 rows is a warning.
DocumentSource ParseDocumentSource(const std::vector<std::string>& lines,
                                   const std::string& fileName);

// The header's sections flag: the override, or 1 when a section ends before the last
// page does.
std::int16_t HasSectionsOf(const DocumentSource& document);

// The bytes of the document file: the sections flag, the title with the page count,
// then the rows; record bytes past a text are zeros.
std::string DocumentFileBytes(const DocumentSource& document, std::string_view title);

// The source text of a document file's bytes. `fileName` names the file in warnings
// (bytes that cannot come back unchanged, a header that the compiler would change).
std::string DocumentSourceText(std::string_view bytes, const std::string& fileName,
                               std::vector<Diagnostic>& warnings);

}  // namespace vellumark
