#pragma once
// The volume of the PulseAudio source being recorded, in the role of the capture session's
// volume: read when the recording starts and followed through the server's change events for
// that source. A change of the volume or of the mute switch is counted and reported, because a
// changed input volume invalidates the calibration.
//
// Volumes are integers in tenths of a decibel of the source's average volume factor v:
// round(200 x log10 v); kSourceMuted when muted, kSourceVolumeUnknown when not known (v <= 0,
// or before it was read).
//
// Thread affinity: `watch` and `stop` on the owner's thread with the connection's lock held; the
// change callback runs on the connection's loop thread; `volume` and `changes` from any thread.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace dezimo::audio {

inline constexpr int kSourceMuted = -100;
inline constexpr int kSourceVolumeUnknown = 65551;

// round(200 x log10 v) of the factor v, or kSourceVolumeUnknown for v <= 0.
int volumeTenthsDb(double factor);

class PulseSourceVolume {
public:
    // `onChange` runs on the loop thread after each change (it posts, never blocks).
    explicit PulseSourceVolume(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

    // Reads the volume of source `index` and follows its changes on `context`.
    void watch(pa_context* context, std::uint32_t index);
    // Ends following them.
    void stop(pa_context* context);

    int volume() const { return m_volume.load(); }
    std::uint64_t changes() const { return m_changes.load(); }

private:
    static void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* self) noexcept;
    static void onInfo(pa_context* context, const pa_source_info* info, int eol, void* self) noexcept;
    void read(pa_context* context);

    std::function<void()> m_onChange;
    std::uint32_t m_index = PA_INVALID_INDEX;
    std::atomic<int> m_volume{kSourceVolumeUnknown};
    bool m_read = false;  // the first reading has arrived (loop thread)
    std::atomic<std::uint64_t> m_changes{0};
};

}  // namespace dezimo::audio
