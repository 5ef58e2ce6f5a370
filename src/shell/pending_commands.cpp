#include "shell/pending_commands.h"

namespace vellumark {

// PLACEHOLDER until Find is plugged in: refuses the key.
void FindCommand(Reader& reader) {
    reader.console.BeepInvalid();
}

// PLACEHOLDER until the options menu is plugged in: returns at once.
void OptionsMenu(Reader& /*reader*/) {}

}  // namespace vellumark
