/*
 * Takes the current time at each call and converts it to the local year.
 */
#include "system/system_clock.h"

#include <ctime>

namespace vellumark {

int SystemClock::CurrentYear() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

}  // namespace vellumark
