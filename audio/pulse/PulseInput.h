#pragma once
// A PulseAudio source as the measured input of a headless measurement: records the source at
// 48000 frames/s in 32-bit floats, two channels (a mono source is spread to both), with about
// 10 ms fragments; the selection's measuring channel is the measuring input, the other one the
// reference (a mono source cannot serve two inputs and is refused for them). The stream is
// tied to its source: a source or server that goes away ends the run with the lost-device
// message, keeping everything measured until then.
//
// The read callback runs on the connection's main-loop thread and only appends to the input
// rings (`StoreFrames`); it never allocates, locks or logs. The source's volume is followed while
// it records (PulseSourceVolume.h).
//
// Thread affinity: one owner thread (the one that calls `run`).

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "audio/DeviceInput.h"
#include "audio/pulse/PulseSelection.h"
#include "audio/pulse/PulseSourceVolume.h"

namespace dezimo::audio {

class PulseInput final : public DeviceInput {
public:
    // `channels` 1 or 2. `onVolumeChange` runs on the connection's loop thread after each change
    // of the source's volume during `run` (it posts, never blocks).
    PulseInput(PulseSelection selection, int channels, std::function<void()> onVolumeChange = {});

    int channelCount() const override { return m_channels; }
    std::string describe() const override;
    Status run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
               const std::function<bool()>& afterBlock) override;
    std::int64_t framesFed() const override { return m_framesFed; }
    // The overflows (recorded samples dropped before Dezimo read them) of the last `run`, if any.
    std::string warning() const override;
    // The source's volume (tenths of a dB, kSourceMuted or kSourceVolumeUnknown) and the number of
    // its changes during the running or the last `run`.
    int inputVolume() const { return m_volume.volume(); }
    DeviceFacts facts() const override;
    std::uint64_t volumeChanges() const { return m_volume.changes(); }

private:
    static void onRead(pa_stream* stream, std::size_t bytes, void* self) noexcept;
    static void onOverflow(pa_stream* stream, void* self) noexcept;

    PulseSelection m_selection;
    int m_channels;
    std::string m_sourceName;  // of the running stream, for describe()
    SampleRings* m_rings = nullptr;
    AudioFlags* m_flags = nullptr;
    std::int64_t m_framesFed = 0;
    std::atomic<std::uint64_t> m_overflows{0};  // counted on the main-loop thread
    PulseSourceVolume m_volume;
};

}  // namespace dezimo::audio
