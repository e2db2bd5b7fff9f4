#pragma once
// The "Layout" menu of the main window and the window arrangement it controls: Sunny / Dark,
// full screen (no border, maximised), hidden menu bar and bold values. The main window creates
// one with its menu, restores the arrangement at start-up and stores it at exit; it reacts to
// the signals by resizing its top bar and repainting its value fields. User-interface thread.

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace dezimo {

// The stored arrangement ("IsMaxi", "ShowMenu", "BoldLabel").
struct WindowArrangement {
    bool fullScreen = false;
    bool menuShown = true;
    bool boldValues = false;
};

class LayoutMenu final : public QObject {
    Q_OBJECT
public:
    // Fills `menu` (the main window's "Layout" menu) with its items. Captions and ticks are
    // refreshed from the text table and the current state each time the menu opens.
    LayoutMenu(QMainWindow* window, QMenu* menu);

    // Applies a stored arrangement (at start-up, after the settings were read).
    void Restore(const WindowArrangement& arrangement);
    const WindowArrangement& arrangement() const { return m_arrangement; }

    // Full screen: from a maximised window back to normal first, then no border and maximised;
    // leaving gives back the sizeable border and the normal state.
    void SetFullScreen(bool on);
    void SetMenuShown(bool shown);
    void SetBoldValues(bool bold);

    // Captions and ticks from the text table and the current state.
    void Relabel();

    QAction* mDLMod_D;      // Sunny
    QAction* mDlMod_N;      // Dark
    QAction* mmFullSize;    // full screen
    QAction* mmLHideMenu;   // hide the menu bar
    QAction* mmLBoldLabel;  // bold values

signals:
    void fullScreenChanged(bool on);
    // The main window sets its top bar to TopBarHeight(shown, sf).
    void menuShownChanged(bool shown);
    // The main window repaints the lower value area and the peak display.
    void boldValuesChanged(bool bold);

private:
    QMainWindow* m_window;
    WindowArrangement m_arrangement;
};

}  // namespace dezimo
