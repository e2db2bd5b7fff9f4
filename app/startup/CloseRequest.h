#pragma once
// Whether the main window may close, and the answer to the system's shut-down query.
//
// Close request (`FormCloseQuery`): while the system session ends, the window closes; while a
// measurement runs, closing is refused with a message (texts 76 and 77, caption 78); otherwise
// the user is asked (text 80, "Programm fortsetzen" left, "Beenden" right) and the window closes
// only on "Beenden".
// Shut-down query: refused (and the session is not marked as ending) only while a measurement
// runs and `BlockWinExit` is set; otherwise the session is marked as ending and the answer is yes.
//
// User-interface thread (the messages are modal).

#include "common/UserInterfacePort.h"

namespace dezimo {

enum class CloseDecision { Allow, RefuseWhileMeasuring, AskUser };

CloseDecision closeDecision(bool windowsEnde, bool measuring);

// The whole close request with its messages. True when the window may close.
bool FormCloseQuery(bool windowsEnde, bool measuring, UserInterfacePort& ui);

// The answer to the shut-down query; sets windowsEnde when the answer is yes.
bool queryEndSession(bool measuring, bool blockWinExit, bool& windowsEnde);

}  // namespace dezimo
