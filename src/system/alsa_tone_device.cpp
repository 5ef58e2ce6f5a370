/*
 * Synthesises square waves and plays them through ALSA as 16-bit mono sound. The first tone opens
 * the device and later tones reuse it; a failed opening or tone drops it for good. Each tone is
 * written in full, drained, and the stream prepared again for the next one. Without ALSA compiled
 * in, Play only answers false.
 */
#include "system/alsa_tone_device.h"

#include <cstdint>
#include <vector>

#ifdef VELLUMARK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace vellumark {

#ifdef VELLUMARK_HAVE_ALSA
namespace {

constexpr unsigned SampleRate = 44100;
constexpr unsigned LatencyMicroseconds = 10000;  // near the shortest tone
constexpr std::int16_t Amplitude = 6000;

// ALSA tells of a missing device on standard error, which is the reader's screen.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// One sample is one frame: 50 ms gives 44100 * 50 / 1000 = 2205 of them. Neither argument may be
// negative, since both are converted to unsigned.
std::vector<std::int16_t> SquareWave(int frequencyHz, int durationMs) {
    const auto frames =
        static_cast<std::size_t>(SampleRate) * static_cast<unsigned>(durationMs) / 1000;
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Counts the half periods passed and is high in the even ones: at 441 Hz the quotient is i
        // / 50, so 50 high samples alternate with 50 low ones.
        const bool high = (i * 2 * static_cast<unsigned>(frequencyHz) / SampleRate) % 2 == 0;
        samples[i] = high ? Amplitude : static_cast<std::int16_t>(-Amplitude);
    }
    return samples;
}

}  // namespace

struct AlsaToneDevice::Device {
    ~Device() {
        if (pcm != nullptr) snd_pcm_close(pcm);
        snd_config_update_free_global();
    }

    bool Open() {
        snd_lib_error_set_handler(IgnoreAlsaError);
        // Opened without blocking so that a busy device cannot hold the reader up.
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm = nullptr;
            return false;
        }
        // Only the opening is non-blocking; from here writes wait for room in the buffer, which
        // the loop in Play relies on.
        if (snd_pcm_nonblock(pcm, 0) < 0) return false;
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               SampleRate, 1, LatencyMicroseconds) < 0) {
            return false;
        }
        return StartAfterOnePeriod();
    }

    // A short tone starts playing at once instead of waiting in the buffer.
    bool StartAfterOnePeriod() {
        snd_pcm_uframes_t bufferSize = 0;
        snd_pcm_uframes_t periodSize = 0;
        if (snd_pcm_get_params(pcm, &bufferSize, &periodSize) < 0) return false;
        snd_pcm_sw_params_t* software = nullptr;
        if (snd_pcm_sw_params_malloc(&software) < 0) return false;
        // The current parameters are read first so that only the start threshold changes; the
        // chain stops at the first failure, and the structure is freed either way.
        const bool set = snd_pcm_sw_params_current(pcm, software) == 0 &&
                         snd_pcm_sw_params_set_start_threshold(
                             pcm, software, periodSize > 0 ? periodSize : 1) == 0 &&
                         snd_pcm_sw_params(pcm, software) == 0;
        snd_pcm_sw_params_free(software);
        return set;
    }

    // Returns when the tone has played.
    bool Play(int frequencyHz, int durationMs) {
        const std::vector<std::int16_t> samples = SquareWave(frequencyHz, durationMs);
        std::size_t done = 0;
        while (done < samples.size()) {
            snd_pcm_sframes_t written =
                snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
            // A successful recovery from an underrun or a suspend returns 0, so done stays put and
            // the same samples are written again.
            if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
            if (written < 0) return false;
            done += static_cast<std::size_t>(written);
        }
        // Draining waits for the queued samples and stops the stream, which must be prepared
        // before it accepts another tone.
        snd_pcm_drain(pcm);
        return snd_pcm_prepare(pcm) == 0;
    }

    snd_pcm_t* pcm = nullptr;
};

AlsaToneDevice::AlsaToneDevice() = default;
AlsaToneDevice::~AlsaToneDevice() = default;

bool AlsaToneDevice::Play(int frequencyHz, int durationMs) {
    if (!opened_) {
        // Set before the attempt, so that a failed opening is not repeated at every tone.
        opened_ = true;
        device_ = std::make_unique<Device>();
        if (!device_->Open()) device_.reset();
    }
    if (device_ == nullptr) return false;
    if (device_->Play(frequencyHz, durationMs)) return true;
    device_.reset();  // the device went away: no device from now on
    return false;
}

#else

struct AlsaToneDevice::Device {};

AlsaToneDevice::AlsaToneDevice() = default;
AlsaToneDevice::~AlsaToneDevice() = default;

bool AlsaToneDevice::Play(int, int) {
    return false;
}

#endif

}  // namespace vellumark
