#pragma once

#include "state/reader.h"

namespace vellumark {

// S in the viewer: writes the section of the page shown, or all pages, into the save
// file named by SaveFileName, appending to it or replacing it as the reader chooses.
// Returns with the viewer screen, the document position and CurrentPage as they were,
// and CancelFlag clear.
void SaveCommand(Reader& reader);

// The drop-down menu of the save command, for a sectioned document; runs the save the
// reader chooses.
void SaveScopeMenu(Reader& reader);

}  // namespace vellumark
