/*
 * Gets inhibitor locks from logind over D-Bus and keeps the file descriptors that logind returns;
 * a lock lasts as long as its descriptor is kept. The constructor subscribes to PrepareForShutdown
 * and asks for the shut-down delay lock. KeepAwake, BlockIt and UnBlock go through hold, whose
 * HeldLock flags allow one request at a time and drop answers that arrive after a release. inhibit
 * sends the call asynchronously, and the answer handler stores the descriptor, or an invalid one,
 * before emitting locksChanged.
 */
#include "app/ui/LogindSession.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>

namespace dezimo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LogindSession::LogindSession(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {
    // Without a connection nothing is subscribed or asked, and every later inhibit call returns
    // false.
    if (!m_bus.isConnected()) {
        return;
    }
    m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                  SLOT(prepareForShutdown(bool)));
    takeShutdownDelay();
}

void LogindSession::KeepAwake(bool on) {
    hold(m_awake, on, QStringLiteral("sleep:idle"), QStringLiteral("A sound level measurement is running"));
}

void LogindSession::BlockIt(const QString& why) {
    hold(m_shutdownBlock, true, QStringLiteral("shutdown"), why);
}

void LogindSession::UnBlock() {
    hold(m_shutdownBlock, false, QStringLiteral("shutdown"), QString());
}

void LogindSession::hold(HeldLock& held, bool on, const QString& what, const QString& why) {
    held.wanted = on;
    if (!on) {
        // Also clears `wanted` for a request still under way, so its answer is dropped on arrival.
        held.lock = {};  // closing the descriptor releases the lock
        return;
    }
    // `asked` stops a second request while one is pending, and a held lock is not asked for again,
    // so a repeated BlockIt does not send its new reason.
    if (!held.lock.isValid() && !held.asked) {
        // `asked` takes inhibit's result: false when there is no bus, so a later call tries again.
        // `held` is a member, and the watcher is a child of this object.
        held.asked = inhibit(what, why, QStringLiteral("block"), [&held](QDBusUnixFileDescriptor lock) {
            held.asked = false;
            // The measurement may have ended while logind answered.
            if (held.wanted) {
                held.lock = lock;
            }
        });
    }
}

void LogindSession::takeShutdownDelay() {
    inhibit(QStringLiteral("shutdown"),
            QStringLiteral("A running sound level measurement is stopped and saved first"),
            QStringLiteral("delay"), [this](QDBusUnixFileDescriptor lock) { m_shutdownDelay = lock; });
}

bool LogindSession::inhibit(const QString& what, const QString& why, const QString& mode,
                            std::function<void(QDBusUnixFileDescriptor)> store) {
    // The answer is a file descriptor, so the connection must be able to pass one.
    if (!m_bus.isConnected() ||
        !(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    // The arguments follow logind's Inhibit order: what, who, why, mode.
    call << what << QStringLiteral("Dezimo") << why << mode;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, what, store = std::move(store)](QDBusPendingCallWatcher* answer) {
                // deleteLater rather than delete, because the watcher is still emitting this
                // signal.
                answer->deleteLater();
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answer;
                if (reply.isError()) {
                    // No logind on this bus: the session-end signals still cover the shut-down.
                    std::fprintf(stderr, "dezimo: no %s lock from logind: %s\n",
                                 what.toLocal8Bit().constData(),
                                 reply.error().message().toLocal8Bit().constData());
                    // An invalid descriptor tells the holder of the refusal; for hold it also
                    // clears `asked`.
                    store({});
                } else {
                    store(reply.value());
                }
                emit locksChanged();
            });
    return true;
}

void LogindSession::prepareForShutdown(bool starting) {
    if (starting) {
        emit sessionEnding();
    } else if (!m_shutdownDelay.isValid()) {
        // The delay lock is asked for again only when none is held, so no second lock is stacked.
        takeShutdownDelay();  // the shut-down was cancelled
    }
}

}  // namespace dezimo
