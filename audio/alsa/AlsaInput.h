#pragma once
// An ALSA PCM as the measured input: records two channels at 48000 samples/s in 32 or 16 bits,
// in two periods of 2048 frames (the device buffers of the wave-device back-end). The measuring
// microphone is the left or the right channel as the selection says; with two inputs the other
// channel is the reference.
//
// A capture thread of its own waits for each filled period and converts it into the input rings
// (`StoreFrames`); it never allocates, locks or logs. An overrun (the rings' producer was late
// and ALSA dropped samples) or a suspended device is recovered (`snd_pcm_recover`) and counted;
// a device that goes away or stops delivering ends the run with the lost-device message, keeping
// everything measured until then. A device that cannot be opened (missing, held by another
// program) refuses the start with ALSA's reason.
//
// Thread affinity: one owner thread (the one that calls `run`); `facts`, `framesFed` and
// `warning` from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/DeviceInput.h"
#include "audio/alsa/AlsaSelection.h"

namespace dezimo::audio {

// Frames of one device buffer (an ALSA period) and the number of buffers.
inline constexpr int kAlsaPeriodFrames = 2048;
inline constexpr int kAlsaPeriods = 2;

class AlsaInput final : public DeviceInput {
public:
    // `channels` 1 or 2.
    AlsaInput(AlsaSelection selection, int channels);
    ~AlsaInput() override;

    int channelCount() const override { return m_channels; }
    // The record's sound card: the PCM, the measuring input (texts 0 and 1), ", 32Bit" with 32 bits.
    std::string describe() const override;
    Status run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
               const std::function<bool()>& afterBlock) override;
    std::int64_t framesFed() const override { return m_framesFed.load(std::memory_order_relaxed); }
    // The overruns of the last `run`, if any.
    std::string warning() const override;
    DeviceFacts facts() const override;

private:
    struct Capture;
    void capture(Capture& c) noexcept;

    AlsaSelection m_selection;
    int m_channels;
    std::atomic<std::int64_t> m_framesFed{0};
    std::atomic<std::uint64_t> m_xruns{0};
    std::atomic<int> m_bufferFrames{0};  // granted by the device, while open
    std::atomic<bool> m_open{false};
};

}  // namespace dezimo::audio
