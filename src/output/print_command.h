#pragma once

#include "state/reader.h"

namespace vellumark {

// P in the viewer: prints the section of the page shown, or all pages, on cut sheets or
// fanfold paper through the reader's printer. Returns with the viewer screen, the
// document position and CurrentPage as they were, and CancelFlag clear.
void PrintCommand(Reader& reader);

// The two drop-down menus of the print command. Each returns false after Esc; Enter
// sets PrintScope (1: this section, 0: all pages) or PaperKind (1: cut sheets,
// 0: fanfold paper).
bool PrintScopeMenu(Reader& reader);
bool PaperMenu(Reader& reader, int column, int row);

}  // namespace vellumark
