/*
 * Computes where program windows go: finding a monitor's work area, clamping rectangles into it,
 * and placing dialogs and information windows. keepInside is the shared clamp. MoveFullyOnScreen
 * and PlaceAnchored apply it once per axis, and PlaceCentredOver combines the work-area look-ups
 * with MoveFullyOnScreen.
 */
#include "display/ui/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

namespace dezimo {

namespace {

// Pushes [start, start + length) into [low, high]: first so it does not end beyond high, then so
// it does not start before low (a span longer than the range keeps its start visible).
int keepInside(int start, int length, int low, int high) {
    // Example: start 900 and length 200 in [0, 999] end past 999, so start becomes 800. Length
    // 1200 would give -200, which the second test then raises to 0.
    if (start + length - 1 > high) {
        start = high - length + 1;
    }
    if (start < low) {
        start = low;
    }
    return start;
}

}  // namespace

QRect WorkAreaNear(const QPoint& point) {
    // A point outside every screen falls back to the screen with the smallest squared distance to
    // its geometry. Each axis distance is zero while the point lies within that axis's span.
    QScreen* best = QGuiApplication::screenAt(point);
    if (best == nullptr) {
        long long bestDistance = std::numeric_limits<long long>::max();
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect geometry = screen->geometry();
            const long long dx = qMax(0, qMax(geometry.left() - point.x(), point.x() - geometry.right()));
            const long long dy = qMax(0, qMax(geometry.top() - point.y(), point.y() - geometry.bottom()));
            const long long distance = dx * dx + dy * dy;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = screen;
            }
        }
    }
    // With no screens at all, the result is an empty rectangle.
    return best != nullptr ? best->availableGeometry() : QRect();
}

QRect WorkAreaOf(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QRect MoveFullyOnScreen(const QRect& window, const QRect& workArea) {
    if (workArea.isEmpty()) {
        return window;
    }
    // Shrinking to the work area first lets keepInside always find a start at which the window
    // fits.
    const int width = qMin(window.width(), workArea.width());
    const int height = qMin(window.height(), workArea.height());
    const int left = keepInside(window.left(), width, workArea.left(), workArea.right());
    const int top = keepInside(window.top(), height, workArea.top(), workArea.bottom());
    return {left, top, width, height};
}

void PlaceCentredOver(QWidget* dialog, const QWidget* owner) {
    const QSize size = dialog->size();
    const QRect workArea = WorkAreaOf(owner != nullptr ? owner : dialog);
    QPoint topLeft = workArea.topLeft() +
                     QPoint((workArea.width() - size.width()) / 2, (workArea.height() - size.height()) / 2);
    // A visible owner window centres the dialog over its frame; otherwise the work-area centre
    // computed above is kept.
    if (owner != nullptr && owner->window()->isVisible()) {
        topLeft = owner->window()->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    }
    // The final clamp uses the monitor nearest the chosen top-left corner, which may differ from
    // the owner's monitor.
    dialog->move(MoveFullyOnScreen(QRect(topLeft, size), WorkAreaNear(topLeft)).topLeft());
}

QPoint PlaceAnchored(int x, int y, InfoAnchor anchor, const QSize& size, const QRect& workArea) {
    int left = x;
    int top = y;
    switch (anchor) {
        case InfoAnchor::TopLeft:
            break;
        case InfoAnchor::Centre:
            left = x - size.width() / 2;
            top = y - size.height() / 2;
            break;
        case InfoAnchor::BottomRight:
            left = x - size.width();
            top = y - size.height();
            break;
    }
    // Without a work area only the anchor is applied, with no centring or clamping.
    if (workArea.isEmpty()) {
        return {left, top};
    }
    // The centring tests look at the raw x and y, not at the anchored corner.
    if (x < 0) {
        left = workArea.left() + (workArea.width() - size.width()) / 2;
    }
    if (y < workArea.top()) {
        top = workArea.top() + (workArea.height() - size.height()) / 2;
    }
    left = keepInside(left, size.width(), workArea.left(), workArea.right());
    top = keepInside(top, size.height(), workArea.top(), workArea.bottom());
    return {left, top};
}

}  // namespace dezimo
