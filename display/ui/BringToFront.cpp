/*
 * Restores, maximises or raises the main window according to the AEMode value, clearing only the
 * minimised flag so other state flags such as full screen survive.
 */
#include "display/ui/BringToFront.h"

#include <QWidget>

namespace dezimo {

void BringWindowForward(QWidget* window, int aeMode) {
    if (window == nullptr || aeMode <= 0) {
        return;
    }
    if (aeMode == 3 || aeMode == 4) {
        // Full screen (frameless and maximised) stays as it is; maximising keeps it.
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    }
    if (aeMode == 2 || aeMode == 4) {
        // An already active window is left alone, so repeated calls do not raise it again.
        if (!window->isActiveWindow()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
            window->raise();
            window->activateWindow();
        }
    } else {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
}

}  // namespace dezimo
