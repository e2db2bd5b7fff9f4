/*
 * Builds a notes window that is not modal: a plain-text memo above a right-aligned Cancel and OK
 * row. Every way of leaving it, whether a button, Escape, Enter on the button row or the window
 * frame, becomes one `finished` signal carrying a save flag. SetTheHints loads record text and
 * clears the change mark that any later edit sets. GetTheHints turns the memo back into record
 * text. The window never closes or hides itself, so whoever receives `finished` must end it.
 */
#include "app/ui/THinweise.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/MemoText.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 360;

}  // namespace

THinweise::THinweise(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
    setObjectName(QStringLiteral("Hinweise"));
    // The size scales with the screen factor of the main window; at a factor of 1.5 the window
    // starts at 780 by 540.
    const double sf = ScreenScale(mainWindow);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextNotesEditorCaption));
    resize(static_cast<int>(kWidth * sf), static_cast<int>(kHeight * sf));

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("mHinweise"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("Panel1"));
    auto* cancel = new QPushButton(UiText(kTextCancel), m_buttonPanel);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    auto* ok = new QPushButton(UiText(kTextApply), m_buttonPanel);
    ok->setObjectName(QStringLiteral("pbOk"));
    auto* buttons = new QHBoxLayout(m_buttonPanel);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addWidget(m_buttonPanel);

    // Any text change sets the change mark, including the one that setPlainText causes.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { m_new = true; });
    connect(cancel, &QPushButton::clicked, this, [this] { emit finished(false); });
    connect(ok, &QPushButton::clicked, this, [this] { emit finished(true); });
}

void THinweise::SetTheHints(const std::string& theHints) {
    m_memo->setPlainText(MemoFromRecordText(theHints));
    // Cleared after setPlainText, whose textChanged has just set it, so only later edits count as
    // changes.
    m_new = false;
}

std::string THinweise::GetTheHints() const {
    return RecordTextFromMemo(m_memo->toPlainText(), FinalLineBreak::No);
}

void THinweise::closeEvent(QCloseEvent* event) {
    // The main window frees the editor once it has the answer.
    event->ignore();
    emit finished(false);
}

void THinweise::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit finished(false);
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter confirms only while the focus lies on a widget inside the button row; other keys and
    // other Enter presses go on to QWidget.
    if (enter && m_buttonPanel->isAncestorOf(focusWidget())) {
        emit finished(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THinweise::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Each activation puts the focus back into the memo, so typing can continue at once.
        m_memo->setFocus();
    }
    return QWidget::event(event);
}

}  // namespace dezimo
