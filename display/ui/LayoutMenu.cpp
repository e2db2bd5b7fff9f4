/*
 * Fills the Layout menu with five checkable actions, each connected to a setter. A setter changes
 * m_arrangement, applies the change to the window, relabels the menu and emits the matching
 * signal. Relabel also runs when the menu opens and on DisplayLayout::changed, so captions follow
 * the current text table and the Sunny/Dark ticks follow layout switches made elsewhere. Restore
 * goes through the same setters, so a start-up arrangement emits the same signals as a menu
 * choice.
 */
#include "display/ui/LayoutMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {

namespace {

QAction* addCheckable(QMenu* menu, const char* name) {
    // The caption starts empty; Relabel fills it in.
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    return action;
}

}  // namespace

// Parented to the window, so this object lives as long as the window does.
LayoutMenu::LayoutMenu(QMainWindow* window, QMenu* menu) : QObject(window), m_window(window) {
    mDLMod_D = addCheckable(menu, "mDLMod_D");
    mDlMod_N = addCheckable(menu, "mDlMod_N");
    menu->addSeparator();
    mmFullSize = addCheckable(menu, "mmFullSize");
    mmLHideMenu = addCheckable(menu, "mmLHideMenu");
    mmLBoldLabel = addCheckable(menu, "mmLBoldLabel");

    // Choosing the layout in force re-applies it (forced), as the user asked for it.
    connect(mDLMod_D, &QAction::triggered, this, [] { SetDisplayColors(kLayoutSunny, true); });
    connect(mDlMod_N, &QAction::triggered, this, [] { SetDisplayColors(kLayoutDark, true); });
    // The toggles invert the stored arrangement rather than reading the action's checked state,
    // which Relabel rewrites anyway.
    connect(mmFullSize, &QAction::triggered, this, [this] { SetFullScreen(!m_arrangement.fullScreen); });
    connect(mmLHideMenu, &QAction::triggered, this, [this] { SetMenuShown(!m_arrangement.menuShown); });
    connect(mmLBoldLabel, &QAction::triggered, this, [this] { SetBoldValues(!m_arrangement.boldValues); });
    connect(menu, &QMenu::aboutToShow, this, &LayoutMenu::Relabel);
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, &LayoutMenu::Relabel);
    ApplyMenuBarColours(window->menuBar());
    Relabel();
}

void LayoutMenu::Restore(const WindowArrangement& arrangement) {
    SetMenuShown(arrangement.menuShown);
    SetBoldValues(arrangement.boldValues);
    SetFullScreen(arrangement.fullScreen);
}

void LayoutMenu::SetFullScreen(bool on) {
    m_arrangement.fullScreen = on;
    // A hidden window only gets its state set, so a later show uses that state and this call does
    // not show the window early.
    const bool wasVisible = m_window->isVisible();
    if (on) {
        if (m_window->isMaximized()) {
            m_window->showNormal();
        }
        // Changing window flags on a visible Qt widget hides it, which is why a show call follows
        // when the window was visible.
        m_window->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) {
            m_window->showMaximized();
        } else {
            m_window->setWindowState(Qt::WindowMaximized);
        }
    } else {
        m_window->setWindowFlag(Qt::FramelessWindowHint, false);
        if (wasVisible) {
            m_window->showNormal();
        } else {
            m_window->setWindowState(Qt::WindowNoState);
        }
    }
    Relabel();
    emit fullScreenChanged(on);
}

void LayoutMenu::SetMenuShown(bool shown) {
    m_arrangement.menuShown = shown;
    m_window->menuBar()->setVisible(shown);
    Relabel();
    emit menuShownChanged(shown);
}

void LayoutMenu::SetBoldValues(bool bold) {
    m_arrangement.boldValues = bold;
    Relabel();
    emit boldValuesChanged(bold);
}

void LayoutMenu::Relabel() {
    mDLMod_D->setText(UiText(kTextSunny));
    mDlMod_N->setText(UiText(kTextDark));
    mmFullSize->setText(UiText(kTextFullScreen));
    mmLHideMenu->setText(UiText(kTextHideMenu));
    mmLBoldLabel->setText(UiText(kTextBoldValues));
    const int layout = DisplayLayout::instance().current();
    mDLMod_D->setChecked(layout == kLayoutSunny);
    mDlMod_N->setChecked(layout == kLayoutDark);
    mmFullSize->setChecked(m_arrangement.fullScreen);
    // The tick means "hidden", so it is the inverse of menuShown.
    mmLHideMenu->setChecked(!m_arrangement.menuShown);
    mmLBoldLabel->setChecked(m_arrangement.boldValues);
}

}  // namespace dezimo
