#pragma once
// The main window's command message: any thread posts a command code with an argument, and the
// main window receives it as a `CommandEvent` on the user-interface thread (QCoreApplication's
// posted events keep the order of posting).
//
// The notification switch: posts are dropped while the sink is disabled, that is before the
// main window exists and from the start of its destruction on. Disabling waits for a post in
// progress, so after `setEnabled(false)` returns no further event reaches the window.

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <mutex>

#include "common/CommandSink.h"

namespace dezimo {

class CommandEvent final : public QEvent {
public:
    CommandEvent(int code, std::int64_t arg) : QEvent(eventType()), m_code(code), m_arg(arg) {}
    static QEvent::Type eventType();

    int code() const { return m_code; }
    std::int64_t arg() const { return m_arg; }

private:
    int m_code;
    std::int64_t m_arg;
};

class QtCommandSink final : public CommandSink {
public:
    explicit QtCommandSink(QObject* receiver) : m_receiver(receiver) {}

    // Any thread.
    void PostCommand(int code, std::int64_t arg) override;
    void setEnabled(bool enabled);

private:
    std::mutex m_mutex;
    QObject* m_receiver;
    bool m_enabled = false;
};

}  // namespace dezimo
