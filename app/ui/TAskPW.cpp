/*
 * The prompt is built from a word-wrapping info label, the password field, a one-box panel that
 * shows the characters when ticked, and Cancel and OK buttons aligned to the right. OK accepts and
 * Cancel rejects, and the caller reads GetPW afterwards.
 */
#include "app/ui/TAskPW.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/PasswordField.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kWidth = 420;

}  // namespace

TAskPW::TAskPW(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AskPW"));
    // Everything scales with the owner's screen factor; with sf 1.5 the minimum width is 420 × 1.5
    // = 630 pixels.
    const double sf = ScreenScale(owner);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextFileEncryption));
    setMinimumWidth(static_cast<int>(kWidth * sf));

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("pbInfo"));
    m_info->setWordWrap(true);
    m_password = NewPasswordField(QStringLiteral("edPW"), this);
    // The panel holds a single box, so box(0) is its only box.
    m_showPassword = new SelBoxPanel(1, sf, this);
    m_showPassword->setObjectName(QStringLiteral("pbCheckUsePW"));
    m_showPassword->box(0).SetLabel(kTextShowPassword);
    auto* cancel = new QPushButton(UiText(kTextCancel), this);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    // Without auto-default, focusing Cancel does not make it the dialog's default, so Enter keeps
    // going to OK.
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(UiText(kTextOk), this);
    ok->setObjectName(QStringLiteral("pbOk"));
    ok->setDefault(true);  // Enter in the password field confirms

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addWidget(m_password);
    layout->addWidget(m_showPassword);
    layout->addLayout(buttons);

    connect(m_showPassword, &SelBoxPanel::toggled, this,
            [this](int, bool ticked) { ShowPasswordCharacters(m_password, ticked); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The label gets its text at once, with an empty file name, until the caller sets a file.
    SetFileName(QString());
}

void TAskPW::SetFileName(const QString& fn) {
    // Every "%s" in the text is replaced by the file name without its folder.
    m_info->setText(UiText(kTextPasswordProtected).replace(QStringLiteral("%s"), QFileInfo(fn).fileName()));
}

QString TAskPW::GetPW() const {
    // The text is returned exactly as typed.
    return m_password->text();
}

}  // namespace dezimo
