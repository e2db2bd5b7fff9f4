#pragma once
// The questions of the GUI-free code (run control, file loading, start-up) in the program: the
// message window of the display subsystem, a caption given as text, and the password of an
// encrypted file. While the session ends nothing may wait for an answer: every question is then
// answered at once as if its window had been closed (and written to the log), and open message
// windows are closed.
//
// `isAsking` tells whether a question is open, so that work which must not run inside a
// question's event loop (the session end) can wait for it; `idle` is emitted when the last open
// question has been answered. User-interface thread.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "data/FileDialogPort.h"
#include "display/ui/MessageWindowPort.h"

namespace dezimo {

class ProgramMessages final : public QObject, public FileDialogPort {
    Q_OBJECT
public:
    explicit ProgramMessages(QWidget* owner);

    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override;
    MessageButton ShowMyMessageCaption(const std::string& text, const std::string& caption, int leftId,
                                       int rightId, int centreId) override;
    std::optional<std::string> AskPassword(const std::string& fileName) override;
    void PauseBeforeRetry(int seconds) override;

    bool isAsking() const { return m_depth > 0; }
    // From now on questions are not shown; the open ones are closed.
    void setSessionEnding();

signals:
    // Every message, shown or not (the log and the tests follow the program's questions).
    void questionAsked(const QString& text, int captionId);
    void idle();

private:
    template <typename F>
    auto asking(F&& ask);

    QPointer<QWidget> m_owner;
    MessageWindowPort m_window;
    int m_depth = 0;
    bool m_sessionEnding = false;
};

}  // namespace dezimo
