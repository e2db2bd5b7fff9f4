#pragma once
// The running audio input of the program on a thread of its own: a sound device (`DeviceInput`)
// run until it is stopped, or a sample source (file or generator) fed into the input rings in
// real time the way a sound device delivers its buffers. While it delivers, `InputRunning` (and
// `SecondInput` for two channels) is set in the audio flags; they are cleared when it ends.
//
// When the input ends by itself (a file at its end, a device that failed or went away) the thread
// posts command 15 (re-evaluate readiness), and for a device also command 17 (the device no
// longer delivers), so that the main window shows the stopped input; `endReason` then says why.
// A device's notices (a JACK server at the other rate) are kept for the main window, which is
// told by command 15 as well. `Stop` ends the input and joins the thread.
//
// Thread affinity: Start, Stop, WaitForStart and the destructor on the owner's thread (the
// user-interface thread); the input's thread is the only producer of the rings while it runs.
// The other members from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/DeviceInput.h"
#include "audio/SampleSource.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "common/UserInterfacePort.h"
#include "engine/SampleRings.h"

namespace dezimo {

inline constexpr int kCmdInputEnded = 15;  // re-evaluate the readiness for a measurement
inline constexpr int kCmdDeviceLost = 17;  // the audio device no longer delivers

class LiveInput final : private UserInterfacePort {
public:
    LiveInput(Clock& clock, SampleRings& rings, AudioFlags& flags, CommandSink* sink);
    ~LiveInput() override;  // Stop()

    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // Stop a running input first, then deliver from the new one until it ends or Stop is called.
    void Start(std::unique_ptr<audio::SampleSource> source);
    void Start(std::unique_ptr<audio::DeviceInput> device);
    void Stop();
    // Waits up to `timeoutMs` until the input delivers or has ended: true when it delivers.
    bool WaitForStart(int timeoutMs) const;

    bool IsRunning() const { return m_running.load(); }
    bool IsDevice() const { return m_isDevice.load(); }
    // What is being delivered (or was last), e.g. "pink noise at -30 dBFS", "ALSA PCM hw:1, ...".
    std::string Describe() const;
    // Empty while delivering or after Stop; "end of the source", the read error or the device's
    // message when the input ended by itself.
    std::string endReason() const;
    // The running device's rate, buffer and lost samples; zeros for a source.
    audio::DeviceFacts facts() const;
    // The notices the device gave since the last call, oldest first.
    std::vector<std::string> takeNotices();
    // Where a device started here gives its notices.
    UserInterfacePort& deviceNotices() { return *this; }

private:
    void deliver();
    // The device's notices (UserInterfacePort, on the input's thread): kept, never asked.
    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override;

    Clock& m_clock;
    SampleRings& m_rings;
    AudioFlags& m_flags;
    CommandSink* m_sink;

    std::unique_ptr<audio::SampleSource> m_source;  // or
    std::unique_ptr<audio::DeviceInput> m_device;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_isDevice{false};
    mutable std::mutex m_mutex;  // guards the texts below
    std::string m_description;
    std::string m_endReason;
    std::vector<std::string> m_notices;
};

}  // namespace dezimo
