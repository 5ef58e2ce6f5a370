#pragma once

#include "state/reader.h"
#include "viewer/viewer.h"

namespace vellumark {

// F on the menu screen, after the menu loop's BeepSelect: saves the menu screen, asks
// for the text, searches and, when found, runs the viewer on the found page. Returns
// true when the viewer ran; on every way out the menu screen is restored.
bool FindFromMenu(Reader& reader);
// F, C and R in the viewer, after the viewer's BeepSelect.
ViewerNext FindInViewer(Reader& reader);
ViewerNext ContinueSearch(Reader& reader);
ViewerNext ReturnToOrigin(Reader& reader);

}  // namespace vellumark
