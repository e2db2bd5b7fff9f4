#pragma once
// The program's dealings with logind on the system bus:
// - While the program runs it holds a "delay" inhibitor lock for shut-down, so that logind waits
//   (up to its InhibitDelayMaxSec) until a running measurement is stopped and saved;
//   `sessionEnding` is emitted when logind sends PrepareForShutdown(true). The lock is released
//   when this object is destroyed at the end of the program; a cancelled shut-down takes it again.
// - During a measurement `KeepAwake(true)` holds a "block" lock on sleep and idle, so that the
//   computer neither suspends nor blanks its screen while it measures.
// - `BlockIt(why)` (the shutdown blocker `TBlocker`) holds a "block" lock on shut-down with the
//   reason `why`, which the desktop shows to a user who shuts down while a measurement runs;
//   `UnBlock` releases it.
//
// Without a system bus or without logind (containers, CI) nothing happens: SIGTERM and the
// session manager still take the session-end path. User-interface thread.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <functional>

namespace dezimo {

class LogindSession final : public QObject {
    Q_OBJECT
public:
    // `bus` is normally QDBusConnection::systemBus().
    explicit LogindSession(const QDBusConnection& bus, QObject* parent = nullptr);

    // Holds (true) or releases (false) the lock against sleep and idle.
    void KeepAwake(bool on);
    // Holds the lock against shut-down with the reason `why`, or releases it.
    void BlockIt(const QString& why);
    void UnBlock();

    bool holdsShutdownDelay() const { return m_shutdownDelay.isValid(); }
    bool keepsAwake() const { return m_awake.lock.isValid(); }
    bool blocksShutdown() const { return m_shutdownBlock.lock.isValid(); }

signals:
    void sessionEnding();
    // An answer of logind to a lock request arrived (held or not); for the log and tests.
    void locksChanged();

private slots:
    void prepareForShutdown(bool starting);

private:
    // A lock held while the program wants it.
    struct HeldLock {
        QDBusUnixFileDescriptor lock;
        bool wanted = false;
        bool asked = false;  // a request is under way
    };

    void takeShutdownDelay();
    // Asks for `held` (what/why/"block") when `on` and it is neither held nor asked for;
    // releases it when not `on`. An answer that comes after the release is dropped.
    void hold(HeldLock& held, bool on, const QString& what, const QString& why);
    // Asks logind for a lock; `store` receives the descriptor (invalid when refused). False when
    // there is no bus to ask.
    bool inhibit(const QString& what, const QString& why, const QString& mode,
                 std::function<void(QDBusUnixFileDescriptor)> store);

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_shutdownDelay;
    HeldLock m_awake;
    HeldLock m_shutdownBlock;
};

}  // namespace dezimo
