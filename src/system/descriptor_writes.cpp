/*
 * Loops over write(2) until the buffer is used up, leaving any wait for a full descriptor to the
 * caller's callback.
 */
#include "system/descriptor_writes.h"

#include <unistd.h>

#include <cerrno>

namespace vellumark {

bool WriteAllBytes(int fd, std::string_view bytes, WaitForRoom waitForRoom) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // Without a callback, a full non-blocking descriptor counts as a failure below.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom != nullptr) {
            if (!waitForRoom(fd)) return false;
            continue;
        }
        // Zero fails too, as retrying without progress could loop forever; earlier bytes may
        // already be written.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace vellumark
