#pragma once

#include "state/reader.h"

namespace vellumark {

// Asks for the text to find; the active search is forgotten first. True with a new
// SearchText and SearchMatch; false after Esc (CancelFlag 1) or an empty entry.
bool FindPrompt(Reader& reader);

// The report that SearchText was not found, with the origin document's title put
// back on line 1 of the viewer frame; waits for a key (a key typed ahead counts).
void ShowNotFound(Reader& reader);

// What Continue and Return do when no search is active, in a box over the screen,
// which is saved into Store3 and put back after a key.
void ExplainContinue(Reader& reader);
void ExplainReturn(Reader& reader);

// SearchText and SearchMatch become empty: no search is active.
void ForgetSearch(SearchState& search);

}  // namespace vellumark
