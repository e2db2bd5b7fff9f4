#pragma once
// What the tests of the options pages share: finding a page's controls by name and clicking a
// row of a panel of round check boxes.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "display/ui/SelBoxPanel.h"

namespace dezimo::test {

template <typename T>
T* child(const QWidget& parent, const char* name) {
    auto* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A left click in the middle of the row's height, on its circle.
inline void clickRow(SelBoxPanel& panel, int row) {
    if (panel.height() == 0) {
        panel.resize(panel.sizeHint());
    }
    const int top = row * panel.height() / panel.rowCount();
    const int bottom = (row + 1) * panel.height() / panel.rowCount();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(8, (top + bottom) / 2));
}

}  // namespace dezimo::test
