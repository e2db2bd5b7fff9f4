#pragma once
// The running audio input of the program: a sample source (file or generator) fed into the input
// rings in real time on its own thread, the way a sound device delivers its buffers. While it
// feeds, `InputRunning` (and `SecondInput` for two channels) is set in the audio flags; they are
// cleared when it ends.
//
// When the source ends by itself (the file is at its end) or fails, the thread posts command 15
// (re-evaluate readiness) so that the main window shows the stopped input; `endReason` then says
// why. `Stop` ends the feeding and joins the thread.
//
// Thread affinity: Start, Stop and the destructor on the owner's thread (the user-interface
// thread); the feeding thread is the only producer of the rings while it runs.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio/SampleSource.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "engine/SampleRings.h"

namespace dezimo {

class LiveInput {
public:
    LiveInput(Clock& clock, SampleRings& rings, AudioFlags& flags, CommandSink* sink);
    ~LiveInput();  // Stop()

    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // Stops a running source first, then feeds `source` until it ends or Stop is called.
    void Start(std::unique_ptr<audio::SampleSource> source);
    void Stop();

    bool IsRunning() const { return m_running.load(); }
    // What is being fed (or was fed last), e.g. "pink noise at -30 dBFS".
    std::string Describe() const;
    // Empty while feeding or after Stop; "end of the source" or the read error when the source
    // ended by itself.
    std::string endReason() const;

private:
    void feed();

    Clock& m_clock;
    SampleRings& m_rings;
    AudioFlags& m_flags;
    CommandSink* m_sink;

    std::unique_ptr<audio::SampleSource> m_source;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    mutable std::mutex m_mutex;  // guards m_description and m_endReason
    std::string m_description;
    std::string m_endReason;
};

}  // namespace dezimo
