#pragma once

#include "shell/reader.h"

namespace vellumark {

// Menu commands whose own subsystems are not part of the reader yet.

// O, after the menu screen is saved into Store2 and Store3: the options menu.
void OptionsMenu(Reader& reader);

}  // namespace vellumark
