#pragma once
// One running program per user: a local socket named "DezimoRun" in the user's runtime folder
// ($XDG_RUNTIME_DIR, private to the user; without it a per-user name in the temporary folder).
// The first start listens on it; a later start connects, asks the first to bring its window to
// the front ("raise"), waits briefly for the answer and exits. A lock file around the look-up
// keeps two simultaneous starts from both becoming the first, and a socket left by a crashed run
// (nobody answers) is replaced.
//
// User-interface thread.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace dezimo {

// The socket path: $XDG_RUNTIME_DIR/DezimoRun, else <temp>/DezimoRun-<uid>.
QString instanceSocketPath();

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,       // this process runs the program and listens
        HandedOver,  // another instance runs and was asked to come to the front
        Failed       // neither (the socket cannot be created); the program runs without it
    };

    explicit SingleInstance(QObject* parent = nullptr);

    Role claim();
    const QString& errorText() const { return m_error; }

signals:
    // A later start asked this instance to bring its window to the front.
    void raiseRequested();

private:
    bool handOver(const QString& path);
    void answerConnection();

    std::unique_ptr<QLocalServer> m_server;
    QString m_error;
};

}  // namespace dezimo
