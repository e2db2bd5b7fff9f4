#pragma once
// The password fields of the program's dialogs: a one-line field that shows "•" for every
// character until `showPasswordCharacters` reveals them. User-interface thread.

#include <QLineEdit>

namespace dezimo {

QLineEdit* NewPasswordField(const QString& objectName, QWidget* parent);
void ShowPasswordCharacters(QLineEdit* field, bool shown);

}  // namespace dezimo
