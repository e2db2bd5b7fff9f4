/*
 * Posts command codes to the receiver under one mutex, so a post and setEnabled never overlap.
 */
#include "app/ui/QtCommandSink.h"

#include <QCoreApplication>

namespace dezimo {

QEvent::Type CommandEvent::eventType() {
    // The number of the main window's private command message.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 179));
    return type;
}

void QtCommandSink::PostCommand(int code, std::int64_t arg) {
    std::lock_guard lock(m_mutex);
    if (m_enabled) {
        QCoreApplication::postEvent(m_receiver, new CommandEvent(code, arg));
    }
}

void QtCommandSink::setEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

}  // namespace dezimo
