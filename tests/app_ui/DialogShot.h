#pragma once
// Screenshots of dialogs for looking at them: with DEZIMO_SHOT_DIR set, the window as it would
// stand in the middle of a 1366x768 screen is saved there as NAME.png; without it nothing happens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <string>

namespace dezimo::test {

inline void saveShot(QWidget& window, const std::string& name) {
    const QByteArray folder = qgetenv("DEZIMO_SHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QApplication::processEvents();  // the pending layout requests, as the event loop would run them
    QPixmap screen(1366, 768);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    const QPixmap grabbed = window.grab();
    painter.drawPixmap((screen.width() - grabbed.width()) / 2, (screen.height() - grabbed.height()) / 2,
                       grabbed);
    painter.end();
    EXPECT_TRUE(
        screen.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromStdString(name) + ".png")));
}

}  // namespace dezimo::test
