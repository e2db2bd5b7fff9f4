/*
 * Builds the pieces shared by the pre-start dialogs: a symbol label scaled by the screen factor,
 * buttons that end their dialog with a fixed result code, and a row that spaces three equally wide
 * buttons. Each function returns a new widget or layout for the caller to place.
 */
#include "app/ui/PreStartDialogParts.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace dezimo {
namespace {

constexpr int kSymbolSize = 48;

}  // namespace

QLabel* NewPreStartSymbol(PreStartSymbol symbol, double sf, QWidget* parent) {
    // With sf 1.5 the icon is 72 pixels and the label 72 + 18 = 90 pixels square, which leaves a
    // margin around the icon for the yellow rounded background.
    const int size = static_cast<int>(kSymbolSize * sf);
    const QStyle::StandardPixmap which =
        symbol == PreStartSymbol::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("symbol"));
    label->setPixmap(QApplication::style()->standardIcon(which).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size + size / 4, size + size / 4);
    if (symbol == PreStartSymbol::InformationOnYellow) {
        label->setStyleSheet(QStringLiteral("background-color: #ffd400; border-radius: 6px;"));
    }
    return label;
}

QPushButton* NewResultButton(const QString& objectName, const QString& text, int result, bool visible,
                             QDialog* dialog) {
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(objectName);
    // Without auto-default, a focused button does not become the dialog's default button for
    // Enter.
    button->setAutoDefault(false);
    button->setVisible(visible);
    // done(result) makes the dialog's exec() return this button's result code.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

QBoxLayout* ThreeButtonRow(QPushButton* left, QPushButton* centre, QPushButton* right) {
    // The size hints are read before any setFixedWidth, so the widest label sets the width of all
    // three.
    const int width =
        std::max({left->sizeHint().width(), centre->sizeHint().width(), right->sizeHint().width()});
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {left, centre, right}) {
        button->setFixedWidth(width);
        // A hidden button keeps its place, so that the others stay left and right.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    row->addWidget(left);
    row->addStretch();
    row->addWidget(centre);
    row->addStretch();
    row->addWidget(right);
    return row;
}

}  // namespace dezimo
