/*
 * Runs the message window on the application's thread and returns the button chosen. From another
 * thread the call is queued there and the caller blocks until the window closes. The answer is
 * written into a local variable that the lambda captures by reference.
 */
#include "display/ui/MessageWindowPort.h"

#include <QCoreApplication>
#include <QThread>

#include "display/ui/TTMessage.h"

namespace dezimo {

MessageButton MessageWindowPort::ShowMyMessage(const std::string& text, int captionId, int leftId,
                                               int rightId, int centreId) {
    const QString message = QString::fromStdString(text);
    MessageButton answer = MessageButton::Closed;
    const auto ask = [&] {
        answer = dezimo::ShowMyMessage(message, captionId, leftId, m_owner, rightId, centreId);
    };
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to show the window on, so Closed is
    // returned.
    if (app == nullptr) {
        return MessageButton::Closed;
    }
    // On the application's thread the call is made directly, because a blocking queued call to its
    // own thread would deadlock.
    if (QThread::currentThread() == app->thread()) {
        ask();
    } else {
        QMetaObject::invokeMethod(app, ask, Qt::BlockingQueuedConnection);
    }
    return answer;
}

}  // namespace dezimo
