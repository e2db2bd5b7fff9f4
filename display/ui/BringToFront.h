#pragma once
// The automatic bringing-to-front of the main window when a monitored level comes near its limit
// (command 4 while a measurement runs). User-interface thread.

class QWidget;

namespace dezimo {

// As the "AEMode" setting says: 3 and 4 maximise the window; 2 and 4 raise and activate it when
// it is not the active window; the other modes (1 and 3) restore it from the task bar (a
// minimised window comes back in its previous state). Mode 0 does nothing.
void BringWindowForward(QWidget* window, int aeMode);

}  // namespace dezimo
