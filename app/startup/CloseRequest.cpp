/*
 * Splits the close decision into the pure closeDecision and FormCloseQuery, which shows the modal
 * messages for it. queryEndSession sets the flag that later lets closeDecision allow the close
 * without asking.
 */
#include "app/startup/CloseRequest.h"

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
CloseDecision closeDecision(bool windowsEnde, bool measuring) {
    // An ending session wins over a running measurement.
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
            // Only the right button closes the window.
            return ui.ShowMyMessage(GetText(kTextReallyExit), kTextProductName, kTextContinueProgram,
                                    kTextExit, 0) == MessageButton::Right;
    }
    // Reached only for a value outside the enum.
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
