#pragma once

#include <string_view>

namespace vellumark {

// Writes all of `bytes` to the file descriptor, going on after short writes and
// interruptions; false at the first write that fails.
bool WriteAllBytes(int fd, std::string_view bytes);

}  // namespace vellumark
