#pragma once
// The system's shut-down as logind announces it on the system bus. While the program runs it
// holds a "delay" inhibitor lock for shut-down, so that logind waits (up to its
// InhibitDelayMaxSec) until a running measurement is stopped and saved; `sessionEnding` is
// emitted when logind sends PrepareForShutdown(true), and the lock is released when this object
// is destroyed at the end of the program. A cancelled shut-down takes the lock again.
//
// Without a system bus or without logind (containers, CI) nothing happens: SIGTERM and the
// session manager still take the session-end path. User-interface thread.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace dezimo {

class LogindSession final : public QObject {
    Q_OBJECT
public:
    // `bus` is normally QDBusConnection::systemBus().
    explicit LogindSession(const QDBusConnection& bus, QObject* parent = nullptr);

    // Whether the shut-down delay lock is held now.
    bool holdsDelayLock() const { return m_lock.isValid(); }

signals:
    void sessionEnding();
    // The lock was taken (true) or could not be taken (false); for the log and tests.
    void delayLockChanged(bool held);

private slots:
    void prepareForShutdown(bool starting);

private:
    void takeDelayLock();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_lock;
};

}  // namespace dezimo
