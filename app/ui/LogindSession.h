#pragma once
// The program's dealings with logind on the system bus:
// - While the program runs it holds a "delay" inhibitor lock for shut-down, so that logind waits
//   (up to its InhibitDelayMaxSec) until a running measurement is stopped and saved;
//   `sessionEnding` is emitted when logind sends PrepareForShutdown(true). The lock is released
//   when this object is destroyed at the end of the program; a cancelled shut-down takes it again.
// - During a measurement `KeepAwake(true)` holds a "block" lock on sleep and idle, so that the
//   computer neither suspends nor blanks its screen while it measures.
//
// Without a system bus or without logind (containers, CI) nothing happens: SIGTERM and the
// session manager still take the session-end path. User-interface thread.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>

namespace dezimo {

class LogindSession final : public QObject {
    Q_OBJECT
public:
    // `bus` is normally QDBusConnection::systemBus().
    explicit LogindSession(const QDBusConnection& bus, QObject* parent = nullptr);

    // Holds (true) or releases (false) the lock against sleep and idle.
    void KeepAwake(bool on);

    bool holdsShutdownDelay() const { return m_shutdownDelay.isValid(); }
    bool keepsAwake() const { return m_awake.isValid(); }

signals:
    void sessionEnding();
    // An answer of logind to a lock request arrived (held or not); for the log and tests.
    void locksChanged();

private slots:
    void prepareForShutdown(bool starting);

private:
    void takeShutdownDelay();
    // Asks logind for a lock; `store` receives the descriptor (invalid when refused). False when
    // there is no bus to ask.
    bool inhibit(const QString& what, const QString& why, const QString& mode,
                 std::function<void(QDBusUnixFileDescriptor)> store);

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_shutdownDelay;
    QDBusUnixFileDescriptor m_awake;
    bool m_wantAwake = false;
    bool m_awakeAsked = false;  // a request for the awake lock is under way
};

}  // namespace dezimo
