#pragma once

namespace vellumark {

// The calendar year of the local date; tests give a fixed one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int CurrentYear() const = 0;
};

}  // namespace vellumark
