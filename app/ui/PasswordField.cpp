#include "app/ui/PasswordField.h"

namespace dezimo {

QLineEdit* NewPasswordField(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    // U+2022 BULLET, whatever the style's own password character is.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    ShowPasswordCharacters(field, false);
    return field;
}

void ShowPasswordCharacters(QLineEdit* field, bool shown) {
    field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

}  // namespace dezimo
