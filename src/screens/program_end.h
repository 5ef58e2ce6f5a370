#pragma once

#include <string>

namespace vellumark {

// Thrown to end the program (the exit screen, the settings-file stops). main catches
// it, leaves the last screen visible on the terminal, prints `message` (when there is
// one) on standard error below it and returns the status.
struct ProgramEnd {
    int status = 0;
    std::string message;  // why the program stopped, one line without its line end
};

}  // namespace vellumark
