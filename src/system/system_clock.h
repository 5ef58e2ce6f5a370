#pragma once

#include "ports/clock.h"

namespace vellumark {

// The year of the local date.
class SystemClock final : public Clock {
  public:
    int CurrentYear() const override;
};

}  // namespace vellumark
