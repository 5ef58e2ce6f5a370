#include "shell/pending_commands.h"

namespace vellumark {

// PLACEHOLDER until the options menu is plugged in: returns at once.
void OptionsMenu(Reader& /*reader*/) {}

}  // namespace vellumark
