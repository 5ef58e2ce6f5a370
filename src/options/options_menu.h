#pragma once

#include "state/reader.h"

namespace vellumark {

// O on the menu screen, after the menu loop saved the screen into Store2 and Store3:
// the drop-down under "Options" on line 2. Enter runs the highlighted option and the
// menu closes when it returns; Esc closes it with nothing changed. Store2 is left
// holding the screen the caller shows next.
void OptionsMenu(Reader& reader);

// Key sounds on or off, written into MENU.DAT.
void ToggleSound(Reader& reader);
// English or American wording, written into MENU.DAT.
void ToggleSpelling(Reader& reader);

}  // namespace vellumark
