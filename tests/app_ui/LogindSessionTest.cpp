// The program and logind, against a stand-in login manager on a private dbus-daemon: the
// shut-down delay lock is taken at once, PrepareForShutdown(true) ends the session, the lock's
// descriptor is closed when the program lets go; the lock against sleep and idle and the block
// of the shut-down (with its reason) are held only while asked for.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/ui/LogindSession.h"
#include "common/UniqueFd.h"

namespace dezimo {
namespace {

// The part of org.freedesktop.login1.Manager the program uses. Every lock handed out is one end
// of a pipe; the test keeps the other end and sees the lock released when it reads end-of-file.
class FakeLoginManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::vector<UniqueFd> readEnds;
    QStringList requests;  // "what/mode"
    QStringList reasons;   // the "why" of each request

    bool released(std::size_t lock) const {
        pollfd p{readEnds.at(lock).get(), POLLIN, 0};
        char byte = 0;
        return ::poll(&p, 1, 0) == 1 && ::read(readEnds.at(lock).get(), &byte, 1) == 0;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString&, const QString& why,
                                    const QString& mode) {
        requests << what + QLatin1Char('/') + mode;
        reasons << why;
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        readEnds.emplace_back(ends[0]);
        const UniqueFd writeEnd(ends[1]);
        return QDBusUnixFileDescriptor(writeEnd.get());  // duplicates
    }

signals:
    void PrepareForShutdown(bool start);
};

class LogindSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString address = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("bus"));
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                      QStringLiteral("--address=") + address});
        ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon (tools/setup.sh installs it)";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("bus"))); }, 5000));
        logind = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("logind")));
        program = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("program")));
        ASSERT_TRUE(logind->isConnected() && program->isConnected());
        ASSERT_TRUE(logind->registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(
            logind->registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        daemon.terminate();
        daemon.waitForFinished(5000);
    }

    QTemporaryDir dir;
    QProcess daemon;
    FakeLoginManager manager;
    std::unique_ptr<QDBusConnection> logind, program;
};

TEST_F(LogindSessionTest, HoldsAShutdownDelayLockAndEndsTheSessionWhenTheSystemShutsDown) {
    auto session = std::make_unique<LogindSession>(*program);
    QSignalSpy ending(session.get(), &LogindSession::sessionEnding);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->holdsShutdownDelay(); }, 5000));
    EXPECT_EQ(manager.requests, QStringList{QStringLiteral("shutdown/delay")});
    EXPECT_FALSE(manager.released(0));

    // A cancelled shut-down while the lock is held asks for nothing new.
    emit manager.PrepareForShutdown(false);
    emit manager.PrepareForShutdown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ending.count() == 1; }, 5000));
    EXPECT_EQ(manager.requests.size(), 1);
    EXPECT_FALSE(manager.released(0)) << "the lock is kept until the program has saved and ends";

    session.reset();
    EXPECT_TRUE(manager.released(0));
}

TEST_F(LogindSessionTest, KeepsTheComputerAwakeOnlyWhileAsked) {
    LogindSession session(*program);
    QSignalSpy answers(&session, &LogindSession::locksChanged);
    session.KeepAwake(true);
    session.KeepAwake(true);  // already asked: no second lock
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.keepsAwake() && answers.count() == 2; }, 5000));
    EXPECT_EQ(manager.requests,
              (QStringList{QStringLiteral("shutdown/delay"), QStringLiteral("sleep:idle/block")}));
    session.KeepAwake(false);
    EXPECT_FALSE(session.keepsAwake());
    EXPECT_TRUE(manager.released(1));
    EXPECT_FALSE(manager.released(0));

    // Released before logind answered: the late lock is let go at once.
    session.KeepAwake(true);
    session.KeepAwake(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 3; }, 5000));
    EXPECT_FALSE(session.keepsAwake());
    EXPECT_TRUE(manager.released(2));
}

TEST_F(LogindSessionTest, BlocksTheShutDownWithItsReasonBesideTheOtherLocks) {
    LogindSession session(*program);
    QSignalSpy answers(&session, &LogindSession::locksChanged);
    const QString why = QString::fromUtf8("Es läuft noch eine Messung.");
    session.KeepAwake(true);
    session.BlockIt(why);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return session.blocksShutdown() && session.keepsAwake() && answers.count() == 3; }, 5000));
    EXPECT_EQ(manager.requests,
              (QStringList{QStringLiteral("shutdown/delay"), QStringLiteral("sleep:idle/block"),
                           QStringLiteral("shutdown/block")}));
    EXPECT_EQ(manager.reasons.at(2), why);
    session.UnBlock();
    EXPECT_FALSE(session.blocksShutdown());
    EXPECT_TRUE(manager.released(2));
    EXPECT_FALSE(manager.released(1)) << "the awake lock is a lock of its own";
    EXPECT_FALSE(manager.released(0));

    // Released before logind answered: the late lock is let go at once.
    session.BlockIt(why);
    session.UnBlock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 4; }, 5000));
    EXPECT_FALSE(session.blocksShutdown());
    EXPECT_TRUE(manager.released(3));
}

TEST_F(LogindSessionTest, WithoutALoginManagerNothingIsHeldAndNothingEnds) {
    ASSERT_TRUE(logind->unregisterService(QStringLiteral("org.freedesktop.login1")));
    LogindSession session(*program);
    QSignalSpy answers(&session, &LogindSession::locksChanged);
    session.KeepAwake(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() == 2; }, 5000));
    EXPECT_FALSE(session.holdsShutdownDelay());
    EXPECT_FALSE(session.keepsAwake());

    LogindSession offline{QDBusConnection(QStringLiteral("never connected"))};
    offline.KeepAwake(true);
    offline.BlockIt(QStringLiteral("A measurement is still running."));
    EXPECT_FALSE(offline.holdsShutdownDelay());
    EXPECT_FALSE(offline.keepsAwake());
    EXPECT_FALSE(offline.blocksShutdown());
    offline.UnBlock();
}

}  // namespace
}  // namespace dezimo

#include "LogindSessionTest.moc"
