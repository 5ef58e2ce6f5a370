#pragma once

#include <cstdint>

#include "state/reader.h"

namespace vellumark {

// Line 24 while a search runs: the blinking "Searching..." and how to stop it.
void ShowSearchDisplay(Console& console, const Settings& settings);

// Opens document n for a search, with the insert-disk prompt while it is missing.
// Before the prompt the screen saved before the search (`screenBeforeSearch`) is put
// back; after any key but Esc the search display is written again and the open
// retried. False after Esc at the prompt, with CancelFlag 1.
bool OpenForSearch(Reader& reader, int n, StoreId screenBeforeSearch);

// Looks for SearchMatch in every text record of the menu documents, in item order
// (Find). True when found: FoundFlag is 1, SelectedItem and CurrentDocument name the
// document, CurrentPage holds the page counter of the matching record, ContinuePoint
// is the record after it and the document is closed. False when the text is found
// nowhere, when Esc was pressed during the search (CancelFlag unchanged) and when the
// reader gave up at an insert-disk prompt (CancelFlag 1).
bool SearchAllDocuments(Reader& reader);

// The same from `record` of `document` on (Continue); `page` is the page counter of
// that record. Later documents are read from their first text record.
bool SearchOnwards(Reader& reader, int document, std::int32_t record, std::int16_t page);

}  // namespace vellumark
