#include "app/startup/CloseRequest.h"

#include "display/TextTable.h"

namespace dezimo {
namespace {

constexpr int kTextMeasurementRunning = 76;
constexpr int kTextStopItFirst = 77;
constexpr int kTextMeasurementRunningCaption = 78;
constexpr int kTextReallyExit = 80;
constexpr int kTextProgramCaption = 101;
constexpr int kTextOk = 1054;
constexpr int kTextContinueProgram = 1125;
constexpr int kTextExit = 208;

}  // namespace

CloseDecision closeDecision(bool windowsEnde, bool measuring) {
    if (windowsEnde) {
        return CloseDecision::Allow;
    }
    return measuring ? CloseDecision::RefuseWhileMeasuring : CloseDecision::AskUser;
}

bool FormCloseQuery(bool windowsEnde, bool measuring, UserInterfacePort& ui) {
    switch (closeDecision(windowsEnde, measuring)) {
    case CloseDecision::Allow:
        return true;
    case CloseDecision::RefuseWhileMeasuring:
        ui.ShowMyMessage(GetText(kTextMeasurementRunning) + "\r\n" + GetText(kTextStopItFirst),
                         kTextMeasurementRunningCaption, kTextOk, 0, 0);
        return false;
    case CloseDecision::AskUser:
        return ui.ShowMyMessage(GetText(kTextReallyExit), kTextProgramCaption, kTextContinueProgram, kTextExit, 0) ==
               kMessageRight;
    }
    return false;
}

bool queryEndSession(bool measuring, bool blockWinExit, bool& windowsEnde) {
    if (measuring && blockWinExit) {
        return false;
    }
    windowsEnde = true;
    return true;
}

}  // namespace dezimo
