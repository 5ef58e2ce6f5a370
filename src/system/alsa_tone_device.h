#pragma once

#include <memory>

#include "ports/tone_device.h"

namespace vellumark {

// Square-wave tones on ALSA's default playback device, opened on the first tone. When
// it cannot be opened (or the program was built without ALSA) there is no device from
// then on and Play answers false at once.
class AlsaToneDevice final : public ToneDevice {
  public:
    AlsaToneDevice();
    ~AlsaToneDevice() override;
    AlsaToneDevice(const AlsaToneDevice&) = delete;
    AlsaToneDevice& operator=(const AlsaToneDevice&) = delete;

    bool Play(int frequencyHz, int durationMs) override;

  private:
    struct Device;
    std::unique_ptr<Device> device_;
    bool opened_ = false;  // the first tone tried to open the device
};

}  // namespace vellumark
