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
    if (!m_bus.isConnected()) {
        return;
    }
    m_bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this,
                  SLOT(prepareForShutdown(bool)));
    takeDelayLock();
}

void LogindSession::takeDelayLock() {
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("shutdown") << QStringLiteral("Dezimo")
            << QStringLiteral("A running sound level measurement is stopped and saved first") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        if (reply.isError()) {
            // No logind on this bus: the session-end signals still cover the shut-down.
            std::fprintf(stderr, "dezimo: no shut-down delay lock from logind: %s\n",
                         reply.error().message().toLocal8Bit().constData());
            emit delayLockChanged(false);
            return;
        }
        m_lock = reply.value();
        emit delayLockChanged(m_lock.isValid());
    });
}

void LogindSession::prepareForShutdown(bool starting) {
    if (starting) {
        emit sessionEnding();
    } else if (!m_lock.isValid()) {
        takeDelayLock();  // the shut-down was cancelled
    }
}

}  // namespace dezimo
