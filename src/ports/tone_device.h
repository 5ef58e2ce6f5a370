#pragma once

namespace vellumark {

// Something that plays a square-wave tone. Play returns when the tone has played, or
// false at once when there is no sound device.
class ToneDevice {
  public:
    virtual ~ToneDevice() = default;
    virtual bool Play(int frequencyHz, int durationMs) = 0;
};

}  // namespace vellumark
