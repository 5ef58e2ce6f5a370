#pragma once

#include "state/reader.h"

namespace vellumark {

// The dialogs of the options menu, items 1 to 6. Each shows a box of labelled fields
// with their present values over the menu screen (which Store2 holds) and edits them
// from top to bottom. Confirming the last field stores them all, rewrites MENU.DAT and
// repaints the menu screen in the new look, which it leaves in Store2. Esc on any
// field leaves the settings and the file as they were and the dialog on the screen,
// for the caller to restore Store2.

void MenuColourDialog(Reader& reader);
void TextColourDialog(Reader& reader);
void Lines1And25Dialog(Reader& reader);
void Lines2And24Dialog(Reader& reader);
void PatternDialog(Reader& reader);
void TextBorderDialog(Reader& reader);

}  // namespace vellumark
