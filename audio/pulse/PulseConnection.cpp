/*
 * Opens a PulseAudio context on its own threaded main loop and waits, holding the loop's lock,
 * until the context is ready or has failed; the state callback wakes that wait on every context
 * change. `waitFor` lets owners block the same way on single operations. The destructor stops the
 * loop before it releases the context.
 */
#include "audio/pulse/PulseConnection.h"

namespace dezimo::audio {
namespace {

void signalLoop(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

Result<std::unique_ptr<PulseConnection>> PulseConnection::open(const char* clientName) {
    // Plain `new` is used because the constructor is private. Each early return below destroys the
    // half-built connection, whose destructor skips the parts that are still null.
    std::unique_ptr<PulseConnection> connection(new PulseConnection);
    connection->m_loop = pa_threaded_mainloop_new();
    if (connection->m_loop == nullptr) {
        return Error{"no PulseAudio main loop"};
    }
    connection->m_context = pa_context_new(pa_threaded_mainloop_get_api(connection->m_loop), clientName);
    if (connection->m_context == nullptr) {
        return Error{"no PulseAudio context"};
    }
    // Set before the loop starts, so no state change goes unsignalled.
    pa_context_set_state_callback(connection->m_context, &signalLoop, connection->m_loop);
    if (pa_threaded_mainloop_start(connection->m_loop) < 0) {
        return Error{"the PulseAudio main loop does not start"};
    }
    // Held from the connect on, so the loop thread cannot signal between a state check and the
    // wait; the wait releases the lock while it sleeps.
    Lock lock(*connection);
    if (pa_context_connect(connection->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return Error{std::string("no PulseAudio server: ") +
                     pa_strerror(pa_context_errno(connection->m_context))};
    }
    while (true) {
        const pa_context_state_t state = pa_context_get_state(connection->m_context);
        if (state == PA_CONTEXT_READY) {
            return connection;
        }
        if (!PA_CONTEXT_IS_GOOD(state)) {
            return Error{std::string("no PulseAudio server: ") +
                         pa_strerror(pa_context_errno(connection->m_context))};
        }
        pa_threaded_mainloop_wait(connection->m_loop);
    }
}

// The loop is stopped first, so no callback runs while the context is disconnected and released.
PulseConnection::~PulseConnection() {
    if (m_loop != nullptr) {
        pa_threaded_mainloop_stop(m_loop);
    }
    if (m_context != nullptr) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop != nullptr) {
        pa_threaded_mainloop_free(m_loop);
    }
}

bool PulseConnection::alive() const {
    Lock lock(*this);
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
}

void PulseConnection::waitFor(pa_operation* operation) const {
    if (operation == nullptr) {
        return;
    }
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        pa_threaded_mainloop_wait(m_loop);
    }
    pa_operation_unref(operation);
}

}  // namespace dezimo::audio
