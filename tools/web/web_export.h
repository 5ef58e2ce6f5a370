#pragma once

#include <filesystem>

#include "collection_build.h"

namespace vellumark {

// A compiled collection as a static web site that reads like the reader: index.html
// draws the menu screen, N.html every page of document N (the Information and
// Distribution documents too), and collection.js, reader.js and reader.css hold what
// every page shares. It works from the file system and from any web server and names
// nothing outside itself. `year` goes into the footers as the reader puts it there.
// Throws SourceError for a file of the collection that is missing or unreadable.
BuildOutput ExportWebSite(const std::filesystem::path& collection, int year);

}  // namespace vellumark
