/*
 * The dialog edits the remark of one entry in a TCalLog held by reference, so the log must outlive
 * the dialog. InitLog picks the entry and fills in the title, heading and remark; it must come
 * before the dialog is shown. OK runs store, which writes the remark back and accepts, and Cancel
 * rejects without touching the log.
 */
#include "app/ui/TCalLogEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/control/RunTexts.h"
#include "calibration/CalLog.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Fetches a table text by its number and converts it to a QString.
QString text(int id) {
    return QString::fromStdString(GetText(id));
}

}  // namespace

TCalLogEdit::TCalLogEdit(QWidget* owner, TCalLog& log) : QDialog(owner), m_log(log) {
    setObjectName(QStringLiteral("TCalLogEdit"));
    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remark"));
    auto* ok = new QPushButton(text(1054), this);
    auto* cancel = new QPushButton(text(403), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TCalLogEdit::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_remark);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

bool TCalLogEdit::InitLog(int eId) {
    const std::optional<TCalLogData> e = m_log.entry(eId);
    if (!e) {
        return false;
    }
    // The entry is remembered only when it exists.
    m_entry = eId;
    // The entry's mode chooses between two pairs of title and heading texts.
    const bool check = isCheckKind(e->cMode);
    setWindowTitle(text(check ? 1031 : 1107));
    m_heading->setText(
        text(check ? 1032 : 1108)
            .replace(QStringLiteral("%s"), QString::fromStdString(FormatDateAndTime(e->Zeit))) +
        QString::fromStdString(e->calibrator));
    m_remark->setText(QString::fromStdString(e->Remark));
    // Moving the cursor to the start keeps the beginning of a long remark in view.
    m_remark->setCursorPosition(0);
    return true;
}

void TCalLogEdit::store() {
    // Writes the field's text to the entry chosen in InitLog, then closes the dialog as accepted.
    m_log.SetEntryRemark(m_entry, m_remark->text().toStdString());
    QDialog::accept();
}

}  // namespace dezimo
