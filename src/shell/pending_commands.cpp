#include "shell/pending_commands.h"

namespace vellumark {

// PLACEHOLDER until the viewer is plugged in: refuses the key.
void OpenDocumentCommand(Reader& reader, int /*n*/) {
    reader.console.BeepInvalid();
}

// PLACEHOLDER until Find is plugged in: refuses the key.
void FindCommand(Reader& reader) {
    reader.console.BeepInvalid();
}

// PLACEHOLDER until the options menu is plugged in: returns at once.
void OptionsMenu(Reader& /*reader*/) {}

}  // namespace vellumark
