#pragma once
// `TSSLManager`: the certificate dialog of the web interface, opened from the options dialog's
// communication page. It chooses the PKCS#12 certificate file (".pfx") and takes the password of
// that file, shown as "•" until the eye button reveals it. The password is handed to the caller
// only; the dialog never stores or shows it anywhere else. User-interface thread.

#include <QDialog>
#include <QString>

class QLineEdit;
class QToolButton;

namespace dezimo {

class TSSLManager final : public QDialog {
    Q_OBJECT
public:
    explicit TSSLManager(QWidget* owner);

    QString GetCertFileName() const;
    void SetCertFileName(const QString& fileName);
    // The typed password; empty when nothing was typed.
    QString GetPw() const;
    // A password is stored already: the empty field keeps it (said in the field).
    void SetPasswordStored(bool stored);

private:
    // The file dialog, starting at the current file when it exists.
    void chooseFile();

    QLineEdit* m_file = nullptr;
    QLineEdit* m_password = nullptr;
    QToolButton* m_reveal = nullptr;
};

}  // namespace dezimo
