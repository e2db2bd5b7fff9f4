#pragma once
// Shared by the benchmarks of the main window's displays: the Qt application on the offscreen
// platform (unless QT_QPA_PLATFORM names another), and the inputs of the value fields during a
// DIN 15905-5 measurement with one decimal.

#include <QApplication>

#include "display/FieldInputs.h"

namespace dezimo::bench {

// The process's application, created at the first call under the name `name`.
inline QApplication& application(const char* name) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline FieldInputs measurement() {
    FieldInputs in;
    in.regulation[kFieldSlotLeq] = {1, 1800, 2, 99.0, 99.05, 95.05};
    in.regulation[kFieldSlotLeqShort] = {1, 10, 1, 99.0, 99.05, 95.05};
    in.regulation[kFieldSlotPeak] = {2, 2, 2, 135.0, 135.05, 130.05};
    in.measuring = true;
    in.decimals = 1;
    in.decimalSeparator = ',';
    in.calibrated = true;
    in.calibrationLevel = 120.0;
    in.now = 46'000.9;
    in.levels.leqShortBlocks = 80;
    return in;
}

}  // namespace dezimo::bench
