/*
 * Draws the top bar's buttons and passes their clicks to the public onClose, onShowMenu and
 * onStartStop callbacks. Buttons is the single source of layout: paintEvent, the hit test in
 * buttonAt and with it hover and release all go through it. Which buttons exist and where
 * therefore depends only on m_menuShown, m_measuring, m_canStart and the current size. Whenever
 * that state changes, the hover is reset and the tooltip relabelled, because a stored hovered
 * button may no longer exist or lie under the cursor.
 */
#include "display/ui/TopBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "display/ui/VectorIcons.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Hints of the buttons.
constexpr int kHintStart = 225;
constexpr int kHintStop = 227;
constexpr int kHintClose = 1178;
constexpr int kHintShowMenu = 1179;
// Alpha of the accent colour laid over a hovered button.
constexpr int kHoverAlpha = 90;

}  // namespace

TopBar::TopBar(QWidget* parent) : PanelWidget("pbTopBar", parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height depends on whether the menu is shown and on the scale; it is fixed so the layout
    // cannot stretch the bar.
    setFixedHeight(TopBarHeight(m_menuShown, Scale()));
}

QSize TopBar::sizeHint() const {
    // 200 is only a preferred width; the height matches the fixed height.
    return {200, TopBarHeight(m_menuShown, Scale())};
}

void TopBar::SetMenuShown(bool shown) {
    m_menuShown = shown;
    // The old hover may name a button that the new state removes or moves.
    m_hovered.reset();
    setFixedHeight(TopBarHeight(shown, Scale()));
    Relabel();
    update();
}

void TopBar::SetRunState(bool measuring, bool canStart) {
    // Nothing happens for an unchanged state, so repeated calls keep the current hover.
    if (measuring != m_measuring || canStart != m_canStart) {
        m_measuring = measuring;
        m_canStart = canStart;
        m_hovered.reset();
        Relabel();
        update();
    }
}

std::vector<std::pair<TopBarButton, QRect>> TopBar::Buttons() const {
    std::vector<std::pair<TopBarButton, QRect>> buttons;
    if (m_menuShown) {
        // While the menu is shown the bar has no buttons, so nothing can be hovered or clicked.
        return buttons;
    }
    // Buttons are squares as high as the bar, laid out leftwards from a scaled right margin; e.g.
    // width 800, height 30, a 16 px margin and all three buttons give Close at x 754, ShowMenu at
    // 724 and StartStop at 694.
    const int size = height();
    int right = width() - ScaledPx(16.0, Scale());
    const auto add = [&](TopBarButton button) {
        buttons.emplace_back(button, QRect(right - size, 0, size, size));
        right -= size;
    };
    if (!m_measuring) {
        add(TopBarButton::Close);
    }
    add(TopBarButton::ShowMenu);
    // StartStop is present while measuring, to stop, or when a measurement can be started.
    if (m_measuring || m_canStart) {
        add(TopBarButton::StartStop);
    }
    return buttons;
}

std::optional<TopBarButton> TopBar::buttonAt(const QPoint& point) const {
    // The squares are adjacent and do not overlap, so the first hit is the only one.
    for (const auto& [button, rect] : Buttons()) {
        if (rect.contains(point)) {
            return button;
        }
    }
    return std::nullopt;
}

QString TopBar::hintOf(TopBarButton button) const {
    switch (button) {
        case TopBarButton::Close:
            return UiText(kHintClose);
        case TopBarButton::ShowMenu:
            return UiText(kHintShowMenu);
        case TopBarButton::StartStop:
            return UiText(m_measuring ? kHintStop : kHintStart);
    }
    // Reached only for a value outside the enum; it gives an empty hint.
    return {};
}

void TopBar::Relabel() {
    // The widget's tooltip follows the hovered button and is empty when none is hovered.
    setToolTip(m_hovered ? hintOf(*m_hovered) : QString());
}

void TopBar::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    const qreal dpr = devicePixelRatioF();
    for (const auto& [button, rect] : Buttons()) {
        // Comparing the optional with a button is true only when it holds exactly that button.
        if (m_hovered == button) {
            painter.fillRect(rect, ToColor(c.accent, kHoverAlpha));
        }
        const VectorIcon icon = button == TopBarButton::Close      ? VectorIcon::Close
                                : button == TopBarButton::ShowMenu ? VectorIcon::Menu
                                : m_measuring                      ? VectorIcon::Stop
                                                                   : VectorIcon::Start;
        // The icon is three quarters of the button, centred and nudged one pixel right and down; a
        // 30 px button at x 754 gives a 22 px icon at x 758.
        const int iconSize = rect.height() * 3 / 4;
        const QPoint at = rect.center() - QPoint(iconSize / 2, iconSize / 2) + QPoint(1, 1);
        painter.drawPixmap(at, RecolouredIcon(icon, ToColor(c.text), iconSize, dpr));
    }
}

void TopBar::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<TopBarButton> hovered = buttonAt(event->position().toPoint());
    // Acting only on a change of button keeps the tooltip from being re-shown on every mouse move.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        Relabel();
        if (hovered) {
            // showText displays the hint at once instead of waiting for the usual tooltip delay.
            QToolTip::showText(event->globalPosition().toPoint(), hintOf(*hovered), this);
        }
        update();
    }
}

void TopBar::leaveEvent(QEvent*) {
    if (m_hovered) {
        m_hovered.reset();
        Relabel();
        update();
    }
}

// Clicks act on release, on whichever button is under the cursor at that moment.
void TopBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const std::optional<TopBarButton> button = buttonAt(event->position().toPoint());
    if (!button) {
        return;
    }
    // The callback is chosen by button; one left unset is skipped.
    const std::function<void()>& handler = *button == TopBarButton::Close      ? onClose
                                           : *button == TopBarButton::ShowMenu ? onShowMenu
                                                                               : onStartStop;
    if (handler) {
        handler();
    }
}

}  // namespace dezimo
