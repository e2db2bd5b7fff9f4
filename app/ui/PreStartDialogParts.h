#pragma once
// What the two dialogs before a start share: the symbol beside their text and the row of three
// equally wide buttons, left, centre and right. User-interface thread.

#include <QString>

#include "app/control/PreStartCheck.h"

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace dezimo {

// The information or warning symbol (the information symbol on yellow for a mere reminder).
QLabel* NewPreStartSymbol(PreStartSymbol symbol, double sf, QWidget* parent);

// A button that ends `dialog` with `result`; hidden when not `visible`.
QPushButton* NewResultButton(const QString& objectName, const QString& text, int result, bool visible,
                             QDialog* dialog);

// The three buttons left, centre and right, each as wide as the widest label.
QBoxLayout* ThreeButtonRow(QPushButton* left, QPushButton* centre, QPushButton* right);

}  // namespace dezimo
