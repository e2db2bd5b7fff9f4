/*
 * Answers the questions of the GUI-free code with modal windows, each wrapped in asking(), which
 * counts open questions in m_depth and emits idle when the count falls back to zero. Messages
 * first emit questionAsked; after setSessionEnding, messages return Closed at once, the password
 * prompt returns no password and the pause is skipped.
 */
#include "app/ui/ProgramMessages.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/ui/TAskPW.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/TTMessage.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString buttonText(int id) {
    // An id of zero or less gives an empty text.
    return id > 0 ? QString::fromStdString(GetText(id)) : QString();
}

void logUnasked(const std::string& text) {
    std::fprintf(stderr, "dezimo: not asked while the session ends: %s\n", text.c_str());
}

}  // namespace

ProgramMessages::ProgramMessages(QWidget* owner) : m_owner(owner), m_window(owner) {}

template <typename F>
auto ProgramMessages::asking(F&& ask) {
    // A question opened inside another's event loop raises the count further; idle is emitted only
    // when the outermost one returns.
    ++m_depth;
    auto answer = ask();
    if (--m_depth == 0) {
        emit idle();
    }
    return answer;
}

MessageButton ProgramMessages::ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                             int centreId) {
    emit questionAsked(QString::fromStdString(text), captionId);
    if (m_sessionEnding) {
        logUnasked(text);
        return MessageButton::Closed;
    }
    return asking([&] { return m_window.ShowMyMessage(text, captionId, leftId, rightId, centreId); });
}

MessageButton ProgramMessages::ShowMyMessageCaption(const std::string& text, const std::string& caption,
                                                    int leftId, int rightId, int centreId) {
    emit questionAsked(QString::fromStdString(text), 0);
    if (m_sessionEnding) {
        logUnasked(text);
        return MessageButton::Closed;
    }
    return asking([&] {
        TTMessage message(m_owner);
        message.MyMessage(QString::fromStdString(caption), QString::fromStdString(text), buttonText(leftId),
                          buttonText(centreId), buttonText(rightId));
        return ClosingButton(message.exec());
    });
}

std::optional<std::string> ProgramMessages::AskPassword(const std::string& fileName) {
    if (m_sessionEnding) {
        return std::nullopt;
    }
    return asking([&]() -> std::optional<std::string> {
        TAskPW prompt(m_owner);
        prompt.SetFileName(QString::fromStdString(fileName));
        // At the mouse pointer, where the user asked for the file.
        prompt.adjustSize();
        const QPoint pointer = QCursor::pos();
        // The rectangle at the pointer is moved to lie fully within the nearby work area, so a
        // pointer at a screen edge does not push the prompt off screen.
        prompt.move(MoveFullyOnScreen(QRect(pointer, prompt.size()), WorkAreaNear(pointer)).topLeft());
        // An empty password counts as a refusal, the same as cancelling.
        if (prompt.exec() != QDialog::Accepted || prompt.GetPW().isEmpty()) {
            return std::nullopt;
        }
        return prompt.GetPW().toStdString();
    });
}

void ProgramMessages::PauseBeforeRetry(int seconds) {
    if (m_sessionEnding || seconds <= 0) {
        return;
    }
    // The window stays responsive while waiting.
    asking([&] {
        QEventLoop loop;
        // For 5 seconds the timer fires after 5000 ms and quits the local loop, which processes
        // events meanwhile; counting it as a question makes the session end wait for it.
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        return 0;
    });
}

void ProgramMessages::setSessionEnding() {
    m_sessionEnding = true;
    // Rejecting each visible dialog makes its exec() return, so waiting questions unwind and the
    // count can fall to zero.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

}  // namespace dezimo
