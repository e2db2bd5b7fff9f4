#pragma once
// The colour layout in force on the user-interface thread and how it reaches the windows.
//
// `SetDisplayColors` chooses the layout, gives the application (every standard control) and the
// menu bars a QPalette built from it and announces the change through `DisplayLayout::changed`, so the
// program's own drawn windows repaint in the new colours and the main window can clear its paint
// areas and post its refreshes. Windows read the colours through `CurrentPalette()`.

#include <QColor>
#include <QObject>
#include <QPalette>

#include "display/Palette.h"

class QMenuBar;

namespace dezimo {

QColor ToColor(Rgb rgb, int alpha = 255);

// The palette for standard Qt controls: window and text colours, input boxes, the accent as the
// selection colour, secondary text and disabled drop-down entries for disabled controls.
QPalette MakeWidgetPalette(const LayoutPalette& colours);
// The main menu bar differs only in the colour of the item under the mouse (highlight colour).
QPalette MakeMenuBarPalette(const LayoutPalette& colours);
// Gives a menu bar the current layout's menu-bar palette. SetDisplayColors does this for every
// existing menu bar; LayoutMenu for its window's bar.
void ApplyMenuBarColours(QMenuBar* bar);

class DisplayLayout final : public QObject {
    Q_OBJECT
public:
    static DisplayLayout& instance();

    // kLayoutSunny or kLayoutDark; -1 before the first layout was applied.
    int current() const { return m_current; }

signals:
    // After the layout was (re-)applied; layoutId is the layout now in force.
    void changed(int layoutId);

private:
    DisplayLayout() = default;
    friend bool SetDisplayColors(int layoutId, bool forceIt);
    int m_current = -1;
};

// Applies a layout. Without forceIt nothing happens unless layoutId differs from the current
// layout. Ids other than 0 and 1 leave the current layout as it is (a forced call re-applies it).
// Returns whether the layout was applied.
bool SetDisplayColors(int layoutId, bool forceIt);

// The palette in force (Dark before the first layout was applied).
const LayoutPalette& CurrentPalette();

}  // namespace dezimo
