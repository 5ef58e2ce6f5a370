#pragma once

#include "state/reader.h"

namespace vellumark {

// Options item 9: a new SaveFileName, typed in a field that first shows the present
// one. The name is kept in the case it was typed. It is accepted only when a file of
// that name can be read, or created (and is removed again at once); an accepted name is
// written into MENU.DAT, a refused one gives "Invalid filename" and changes nothing.
void SaveFileNameOption(Reader& reader);

}  // namespace vellumark
