#pragma once

#include "state/reader.h"

namespace vellumark {

// Binds the viewer keys of the search (F, C, R) and of the output (P, S).
void BindViewerCommands(Reader& reader);

}  // namespace vellumark
