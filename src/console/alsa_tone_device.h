#pragma once

#include "console/tone_device.h"

namespace vellumark {

// Square-wave tones on ALSA's default playback device (stub until the back end lands).
class AlsaToneDevice final : public ToneDevice {
public:
    bool Play(int, int) override { return false; }
};

}  // namespace vellumark
