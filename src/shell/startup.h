#pragma once

#include "state/reader.h"

namespace vellumark {

// Start-up and the menu loop. Returns only by the ProgramEnd exception.
void RunReader(Reader& reader);

// The menu loop on its own, for a reader that has been started.
void MenuLoop(Reader& reader);

}  // namespace vellumark
