#pragma once
// `TAskPW`: the password prompt shown modally when an encrypted measurement file is opened. The
// password is shown as "•" unless "Passwort anzeigen" is ticked; Enter in the password field
// confirms. User-interface thread.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace dezimo {

class SelBoxPanel;

class TAskPW final : public QDialog {
    Q_OBJECT
public:
    explicit TAskPW(QWidget* owner);

    // The file whose password is asked; shown without its folder.
    void SetFileName(const QString& fn);
    QString GetPW() const;

private:
    QLabel* m_info = nullptr;
    QLineEdit* m_password = nullptr;
    SelBoxPanel* m_showPassword = nullptr;
};

}  // namespace dezimo
