/*
 * Builds Qt palettes from a layout's colours and applies the chosen layout across the application.
 * SetDisplayColors stores the layout id in the DisplayLayout singleton, sets the application
 * palette from MakeWidgetPalette, gives each existing menu bar the MakeMenuBarPalette variant and
 * then emits changed. CurrentPalette reads the same singleton, so windows that repaint on that
 * signal see the new colours.
 */
#include "display/ui/DisplayLayout.h"

#include <QApplication>
#include <QMenuBar>

namespace dezimo {

// Rgb packs red in bits 16–23, green in 8–15 and blue in 0–7; e.g. 0x3366CC gives (51, 102, 204),
// with alpha as passed.
QColor ToColor(Rgb rgb, int alpha) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF), alpha);
}

QPalette MakeWidgetPalette(const LayoutPalette& colours) {
    // The two-colour constructor derives the bevel shades (light, mid, dark) that styles use for
    // frames; the named roles are then set from the layout.
    QPalette palette(ToColor(colours.background), ToColor(colours.background));
    const auto all = QPalette::All;
    palette.setColor(all, QPalette::Window, ToColor(colours.background));
    palette.setColor(all, QPalette::WindowText, ToColor(colours.text));
    palette.setColor(all, QPalette::Button, ToColor(colours.background));
    palette.setColor(all, QPalette::ButtonText, ToColor(colours.text));
    palette.setColor(all, QPalette::Base, ToColor(colours.inputBackground));
    palette.setColor(all, QPalette::AlternateBase, ToColor(colours.background));
    palette.setColor(all, QPalette::Text, ToColor(colours.inputText));
    palette.setColor(all, QPalette::Highlight, ToColor(colours.accent));
    palette.setColor(all, QPalette::HighlightedText, ToColor(colours.background));
    palette.setColor(all, QPalette::ToolTipBase, ToColor(colours.neutralField));
    palette.setColor(all, QPalette::ToolTipText, ToColor(colours.text));
    palette.setColor(all, QPalette::PlaceholderText, ToColor(colours.secondaryText));
    palette.setColor(all, QPalette::Link, ToColor(colours.accent));
    palette.setColor(all, QPalette::BrightText, ToColor(colours.stateLimit));

    // The disabled roles are set after the All roles so they override those values for the
    // disabled group only.
    const auto disabled = QPalette::Disabled;
    palette.setColor(disabled, QPalette::WindowText, ToColor(colours.secondaryText));
    palette.setColor(disabled, QPalette::ButtonText, ToColor(colours.secondaryText));
    palette.setColor(disabled, QPalette::Text, ToColor(colours.disabledEntry));
    return palette;
}

QPalette MakeMenuBarPalette(const LayoutPalette& colours) {
    QPalette palette = MakeWidgetPalette(colours);
    palette.setColor(QPalette::All, QPalette::Highlight, ToColor(colours.highlight));
    palette.setColor(QPalette::All, QPalette::HighlightedText, ToColor(colours.text));
    return palette;
}

void ApplyMenuBarColours(QMenuBar* bar) {
    bar->setPalette(MakeMenuBarPalette(CurrentPalette()));
}

// Function-local static: it is created on first use and is the one instance for the program.
DisplayLayout& DisplayLayout::instance() {
    static DisplayLayout layout;
    return layout;
}

bool SetDisplayColors(int layoutId, bool forceIt) {
    DisplayLayout& layout = DisplayLayout::instance();
    // force is computed before m_current changes, so a new valid id is applied. An invalid id that
    // differs also forces, but then the current layout is re-applied (e.g. current 1, id 7: it
    // stays 1 and is applied again).
    const bool force = forceIt || layoutId != layout.m_current;
    if (IsValidLayout(layoutId)) {
        layout.m_current = layoutId;
    }
    if (!force) {
        return false;
    }
    if (!IsValidLayout(layout.m_current)) {
        // Forced with an unknown id before any layout was chosen: the default applies.
        layout.m_current = kDefaultLayout;
    }
    const LayoutPalette& colours = PaletteOf(layout.m_current);
    // Without a QApplication (a core-only process) there are no widgets to colour, but the id is
    // still stored and changed is still emitted.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::setPalette(MakeWidgetPalette(colours));
        // Class palettes do not reach menu bars (the platform theme's menu-bar palette wins), so
        // each existing menu bar gets its palette directly.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
                ApplyMenuBarColours(bar);
            }
        }
    }
    emit layout.changed(layout.m_current);
    return true;
}

const LayoutPalette& CurrentPalette() {
    return PaletteOf(DisplayLayout::instance().current());
}

}  // namespace dezimo
