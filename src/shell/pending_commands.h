#pragma once

#include "shell/reader.h"

namespace vellumark {

// Menu commands whose own subsystems are not part of the reader yet. Each placeholder
// says so with the invalid-key tone (OptionsMenu does nothing) until its command is
// plugged in here.

// F: Find through all menu documents.
void FindCommand(Reader& reader);
// O, after the menu screen is saved into Store2 and Store3: the options menu.
void OptionsMenu(Reader& reader);

}  // namespace vellumark
