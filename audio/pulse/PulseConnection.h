#pragma once
// A connection to the PulseAudio server (or PipeWire's pulse server) on a threaded main loop of
// its own: the server named by PULSE_SERVER, else the user's. Never starts a server.
//
// Thread affinity: created, used and destroyed on one owner thread. Calls into the context from
// the owner must hold the loop's lock (`Lock`); callbacks run on the loop's thread with the lock
// held.

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>

#include "common/Result.h"

namespace dezimo::audio {

class PulseConnection {
public:
    // Connects and waits until the context is ready; the error names the reason.
    static Result<std::unique_ptr<PulseConnection>> open(const char* clientName);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_threaded_mainloop* loop() const { return m_loop; }
    pa_context* context() const { return m_context; }
    // False once the server went away or refused the connection.
    bool alive() const;

    // Runs `operation` (started with the lock held) to its end: waits for its state to leave
    // PA_OPERATION_RUNNING; the callbacks must call pa_threaded_mainloop_signal. Takes the
    // operation's reference.
    void waitFor(pa_operation* operation) const;

    class Lock {
    public:
        explicit Lock(const PulseConnection& connection) : m_loop(connection.m_loop) {
            pa_threaded_mainloop_lock(m_loop);
        }
        ~Lock() { pa_threaded_mainloop_unlock(m_loop); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
    };

private:
    PulseConnection() = default;

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

}  // namespace dezimo::audio
