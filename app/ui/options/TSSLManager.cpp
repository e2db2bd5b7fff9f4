/*
 * Asks for a certificate file and its password. The caller fills the dialog with `SetCertFileName`
 * and `SetPasswordStored`, runs it, and reads `GetCertFileName` and `GetPw` afterwards. The browse
 * button opens a file dialog that writes into the file field, and the eye button switches the
 * password field between hidden and shown characters.
 */
#include "app/ui/options/TSSLManager.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/PasswordField.h"
#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "display/ui/VectorIcons.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kWidth = 480;
constexpr int kEyeSize = 18;

}  // namespace

TSSLManager::TSSLManager(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SSLManager"));
    const double sf = ScreenScale(owner);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextManageCertificate));
    // The minimum width is scaled for the owner's screen, so the path field has room for long
    // paths.
    setMinimumWidth(ScaledPx(kWidth, sf));

    auto* fileLabel = new QLabel(UiText(kTextCertificateFile), this);
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edCertFile"));
    // As buddy, the label's mnemonic moves focus to the file field.
    fileLabel->setBuddy(m_file);
    auto* browse = new QPushButton(UiText(kTextStepChooseFile), this);
    browse->setObjectName(QStringLiteral("btCertFile"));
    // Not auto-default, so Enter in the fields still goes to OK.
    browse->setAutoDefault(false);

    auto* passwordLabel = new QLabel(UiText(kTextCertificatePassword), this);
    m_password = NewPasswordField(QStringLiteral("edPassword"), this);
    passwordLabel->setBuddy(m_password);
    m_reveal = new QToolButton(this);
    m_reveal->setObjectName(QStringLiteral("btShowPassword"));
    m_reveal->setCheckable(true);
    m_reveal->setToolTip(UiText(kTextShowPassword));
    const int eye = ScaledPx(kEyeSize, sf);
    // The eye is recoloured in the layout's text colour, so it shows on dark layouts too, and it
    // is rendered for the window's device pixel ratio.
    m_reveal->setIcon(
        RecolouredIcon(VectorIcon::Eye, ToColor(CurrentPalette().text), eye, devicePixelRatioF()));
    m_reveal->setIconSize(QSize(eye, eye));

    auto* cancel = new QPushButton(UiText(kTextCancel), this);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(UiText(kTextOk), this);
    ok->setObjectName(QStringLiteral("pbOk"));
    ok->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(fileLabel, 0, 0, 1, 2);
    fields->addWidget(m_file, 1, 0);
    fields->addWidget(browse, 1, 1);
    fields->addWidget(passwordLabel, 2, 0, 1, 2);
    fields->addWidget(m_password, 3, 0);
    // Left-aligned, so the small eye sits next to the password field and is not stretched across
    // the column.
    fields->addWidget(m_reveal, 3, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(ScaledPx(8, sf));
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &TSSLManager::chooseFile);
    connect(m_reveal, &QToolButton::toggled, this,
            [this](bool shown) { ShowPasswordCharacters(m_password, shown); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString TSSLManager::GetCertFileName() const {
    // Surrounding blanks are not part of the path; `chooseFile` uses the same trimmed text.
    return m_file->text().trimmed();
}

void TSSLManager::SetCertFileName(const QString& fileName) {
    m_file->setText(fileName);
}

QString TSSLManager::GetPw() const {
    // Not trimmed: blanks count as part of a password.
    return m_password->text();
}

void TSSLManager::SetPasswordStored(bool stored) {
    // The hint shows only while the field is empty; the field's text stays empty, so `GetPw`
    // returns an empty string until the user types.
    m_password->setPlaceholderText(stored ? UiText(kTextKeepStoredPassword) : QString());
}

void TSSLManager::chooseFile() {
    const QFileInfo current(GetCertFileName());
    // A path that does not exist gives an empty start, and the dialog opens at its own default
    // place.
    const QString start = current.exists() ? current.absoluteFilePath() : QString();
    const QString chosen =
        QFileDialog::getOpenFileName(this, UiText(kTextSelectCertificate), start,
                                     UiText(kTextCertificateFile) + QStringLiteral(" (*.pfx)"));
    if (!chosen.isEmpty()) {
        SetCertFileName(chosen);
    }
}

}  // namespace dezimo
