#pragma once

#include "console/console.h"
#include "data/settings.h"
#include "ports/clock.h"

namespace vellumark {

// Esc on the menu screen: asks whether to quit. Returns when the reader answers N; Y
// shows the exit screen, which ends the program.
void QuitConfirmation(Console& console, const Settings& settings, const Clock& clock);

// The screen the program leaves behind: the system's name, the notice and how to get
// more information. Ends the program with exit status 0 (throws ProgramEnd).
[[noreturn]] void ExitScreen(Console& console, const Settings& settings, const Clock& clock);

// F10 on the menu screen: what this program is, until any key is pressed.
void AboutBox(Console& console, const Settings& settings, const Clock& clock);

}  // namespace vellumark
