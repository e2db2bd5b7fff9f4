/*
 * A modeless dialog for editing a multi-line description. relabel() sets the title, the three
 * labels and the button and hint texts from m_mode: mode 8 selects the position texts, and any
 * other value builds the title from bits 1, 2 and 4. SetIt loads text and reports
 * DescriptionAccepted, and each text change shows OK only while the first line is long enough,
 * otherwise the red hint. OK, Cancel and the window close all go through finish, which emits
 * editorClosed; the close event is ignored, so the dialog stays until its owner removes it and
 * reads GetIt.
 */
#include "app/ui/TEditKorr.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kPositionMode = 8;
constexpr int kMinFirstLineChars = 6;

QString text(int id) {
    return QString::fromStdString(GetText(id));
}

}  // namespace

// Takes the text before the first '\n' and drops '\r', so CRLF text counts the same. For example,
// "Lärm\r\nrest" leaves "Lärm", which has 4 characters and is rejected. An empty text gives an
// empty first line and is rejected too.
bool DescriptionAccepted(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')).size() >= kMinFirstLineChars;
}

TEditKorr::TEditKorr(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TEditKorr"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    for (QLabel*& label : m_labels) {
        label = new QLabel(this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    QFont bold = m_labels[0]->font();
    bold.setBold(true);
    m_labels[0]->setFont(bold);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("mDaten"));
    layout->addWidget(m_text, 1);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("pbLowChar"));
    m_hint->setStyleSheet(QStringLiteral("color: #c01818;"));
    layout->addWidget(m_hint);
    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("pbOk"));
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    resize(520, 300);
    // setPlainText in SetIt emits this signal as well, so loading a text also updates the
    // visibility of OK and the hint.
    connect(m_text, &QPlainTextEdit::textChanged, this, &TEditKorr::textChanged);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(true); });
    relabel();
}

// relabel runs even when the mode is unchanged; the result only tells the caller whether the value
// differs.
bool TEditKorr::SetMode(int newMode) {
    const bool changed = newMode != m_mode;
    m_mode = newMode;
    relabel();
    return changed;
}

void TEditKorr::relabel() {
    if (m_mode == kPositionMode) {
        setWindowTitle(text(kTextPositionData));
        m_labels[0]->setText(text(kTextDescribePosition));
        m_labels[1]->setText(text(kTextDescribePosition1));
        m_labels[2]->setText(text(kTextDescribePosition2));
    } else {
        // Mode 8 alone is handled above, so any other value lands here and only bits 1, 2 and 4
        // add letters. For example, mode 5 gives " (A + Flat)", mode 12 gives " (Flat)", and mode
        // 0 gives " ()".
        QStringList letters;
        if (m_mode & 1) {
            letters << QStringLiteral("A");
        }
        if (m_mode & 2) {
            letters << QStringLiteral("C");
        }
        if (m_mode & 4) {
            letters << QStringLiteral("Flat");
        }
        setWindowTitle(text(kTextStepPlaceData) + QStringLiteral(" (") + letters.join(QStringLiteral(" + ")) +
                       QStringLiteral(")"));
        m_labels[0]->setText(text(kTextDescribePlace));
        m_labels[1]->setText(text(kTextDescribePlaceM));
        m_labels[2]->setText(text(kTextDescribePlaceM2));
    }
    // These texts do not depend on the mode and are set again on every relabel.
    m_cancel->setText(text(kTextCancel));
    m_ok->setText(text(kTextApply));
    m_hint->setText(text(kTextFirstLineSixChars));
}

bool TEditKorr::SetIt(const QString& content) {
    m_text->setPlainText(content);
    return DescriptionAccepted(content);
}

QString TEditKorr::GetIt() const {
    return m_text->toPlainText();
}

void TEditKorr::textChanged() {
    const bool accepted = DescriptionAccepted(m_text->toPlainText());
    m_ok->setVisible(accepted);
    m_hint->setVisible(!accepted);
}

void TEditKorr::finish(bool apply) {
    // m_finished is only ever set to true, so editorClosed is emitted once per dialog. A later OK,
    // Cancel or close does nothing.
    if (m_finished) {
        return;
    }
    m_finished = true;
    emit editorClosed(apply);
}

void TEditKorr::closeEvent(QCloseEvent* event) {
    // Closing from the frame counts as Cancel.
    finish(false);
    event->ignore();  // the main window releases the editor
}

}  // namespace dezimo
