#pragma once
// Shared set-up of the widget tests: one QApplication for the whole suite (offscreen unless the
// environment chose a platform), English texts and the Dark layout before each test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "display/ui/DisplayLayout.h"
#include "texts/TextTable.h"

namespace dezimo {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "display_ui_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Never destroyed: static objects Qt's test helpers create (input devices) are torn down at
    // exit and must not outlive the application object.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class GuiTest : public ::testing::Test {
protected:
    // Before any widget member of a derived fixture is built.
    GuiTest() { TestApplication(); }

    void SetUp() override {
        SetCurrentLang(kLangEnglish);
        SetDisplayColors(kLayoutDark, true);
    }
};

// The visible top-level window of type W, or nullptr.
template <typename W>
W* VisibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget); window != nullptr && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// Runs `act` on the visible window of type W as soon as the event loop (of a modal exec, say)
// runs and the window is shown. Gives up with a test failure after five seconds.
template <typename W>
void WhenShown(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
        if (W* window = VisibleWindow<W>()) {
            timer->stop();
            timer->deleteLater();
            act(window);
        } else if (++*ticks > 1000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "window did not appear";
        }
    });
    timer->start();
}

}  // namespace dezimo
