#pragma once

namespace vellumark {

// Thrown to end the program (the exit screen, the settings-file stops). main catches
// it, leaves the last screen visible on the terminal and returns the status.
struct ProgramEnd {
    int status = 0;
};

}  // namespace vellumark
