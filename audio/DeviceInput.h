#pragma once
// A sound device as the measured input: unlike a `SampleSource`, which the driver pulls from,
// a device delivers its buffers on its own thread and appends them to the input rings itself.
// The caller's thread runs the device's control loop: it starts the device, reacts to the
// device's requests (restarts, a lost server) and calls back every 10 ms, so a measurement
// drives a device the way `SourceDriver::runRealtime` drives a source.
//
// Thread affinity: one owner thread; the device's own threads only produce samples and post
// requests.

#include <cstdint>
#include <functional>
#include <string>

#include "common/Clock.h"
#include "common/Result.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {

// What the audio information shows of a running device; zeros where a device does not say.
struct DeviceFacts {
    int sampleRate = 0;       // samples/s of the device
    int bufferFrames = 0;     // frames the device buffers
    std::uint64_t xruns = 0;  // times the device lost samples since the start
    // The input volume of a PulseAudio source in tenths of a dB (PulseSourceVolume.h); 65551
    // (unknown) for the other devices.
    int inputVolume = 65551;
};

class DeviceInput {
public:
    virtual ~DeviceInput() = default;

    // Channels delivered to the engine: 1 (measuring microphone) or 2 (and the reference).
    virtual int channelCount() const = 0;
    // One line for the user: what is being measured.
    virtual std::string describe() const = 0;
    // After a run: what the user should know although the samples were measured (samples the
    // device reported lost, for example); empty when there is nothing.
    virtual std::string warning() const { return {}; }

    // Starts the device, feeding `rings` and setting `flags`, and runs until `afterBlock`
    // (called about every 10 ms on this thread) returns false or `frameLimit` ring samples
    // (-1 = no limit) were stored. An error when the device could not start or stopped
    // delivering; the samples stored until then stay in the rings. The audio flags are clear
    // on return.
    virtual Status run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
                       const std::function<bool()>& afterBlock) = 0;

    // Ring samples stored by the running or the last `run`; up to date when `afterBlock` runs.
    virtual std::int64_t framesFed() const = 0;
    // The device while `run` runs, from any thread; zeros when it does not run.
    virtual DeviceFacts facts() const { return {}; }
};

}  // namespace dezimo::audio
