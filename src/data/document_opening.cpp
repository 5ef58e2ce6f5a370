/*
 * Turns a document number into its file's path and takes the header from the first two records.
 */
#include "data/document_opening.h"

#include "data/collection_files.h"

namespace vellumark {
std::string DocumentFileName(int n) {
    return std::to_string(n) + ".DAT";
}

std::filesystem::path DocumentPath(const std::filesystem::path& directory, int n) {
    return FindCollectionFile(directory, DocumentFileName(n));
}

DocumentHeader ReadDocumentHeader(Document& document) {
    DocumentHeader header;
    document.Seek(0);
    // A record that cannot be read leaves its fields at zero or empty.
    if (document.ReadNext()) header.hasSections = static_cast<std::uint16_t>(document.LineCode());
    if (document.ReadNext()) {
        header.pageCount = document.LineCode();
        // Copied, since the view from Text() lasts only until the next read.
        header.title = std::string(document.Text());
    }
    return header;
}

}  // namespace vellumark
