#pragma once

#include "state/reader.h"

namespace vellumark {

// Opens document n in the viewer and runs it until the reader leaves (Enter, I, D on
// the menu). Returns false at once, with the menu screen restored, when the reader
// cancels the missing-file prompt.
bool ViewDocument(Reader& reader, int n);
// The viewer's key loop; closes the document on every way out.
void ViewerLoop(Reader& reader);
// ShowPageNumber, RestoreScreen(Store4), DrawPage: the drawing order of a page change.
void ShowPage(Reader& reader);

}  // namespace vellumark
