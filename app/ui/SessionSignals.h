#pragma once
// The end of the user's session as POSIX signals: SIGTERM (logout, system shut-down, `kill`),
// SIGHUP (the terminal or session went away) and SIGINT (Ctrl+C in the terminal the program was
// started from). The handlers only write the signal number into a pipe; a socket notifier reads
// it on the user-interface thread and emits `sessionEnding`, so the program takes its ordinary
// session-end path (emergency stop of a running measurement, saving, orderly destruction).
//
// One instance per process, created on the user-interface thread after QApplication and as early
// as possible; signals that arrive before `deliver` is called wait in the pipe.

#include <QObject>

#include "common/UniqueFd.h"

class QSocketNotifier;

namespace dezimo {

class SessionSignals final : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(QObject* parent = nullptr);
    ~SessionSignals() override;  // restores the default handlers

    // From now on the signals are emitted (once the event loop reads the pipe).
    void deliver();

signals:
    void sessionEnding(int signalNumber);

private:
    void readSignals();

    UniqueFd m_readEnd;   // valid while the handlers are installed
    UniqueFd m_writeEnd;  // written by the handlers
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace dezimo
