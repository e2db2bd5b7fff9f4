/*
 * Keeps a check box's tick, enabled flag and visibility and paints it into a rectangle its owner
 * supplies. Tick and enabled share one state number built by stateOf, which GetIsSelected and
 * GetIsEnabled read back. Each setter reports whether anything changed, so the owner can decide
 * whether to repaint. Paint and GetWidth both reserve 1 + 14 + 8 scaled units before the label.
 */
#include "display/ui/TSelBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {

TSelBox::TSelBox() : myScale(ScreenScale()) {}

int TSelBox::stateOf(bool ticked, bool enabled) {
    if (enabled) {
        return ticked ? kTickedEnabled : kClearEnabled;
    }
    return ticked ? kTickedDisabled : kClearDisabled;
}

bool TSelBox::SetStatus(bool isOn, bool isEnabled) {
    const int newState = stateOf(isOn, isEnabled);
    const bool changed = newState != myState;
    myState = newState;
    return changed;
}

bool TSelBox::SetSelected(bool isSelected) {
    // A disabled box keeps its tick: the call returns false and leaves the state as it is.
    if (!GetIsEnabled()) {
        return false;
    }
    return SetStatus(isSelected, true);
}

bool TSelBox::SetEnable(bool isEnabled) {
    // On a hidden box the enabled flag cannot change.
    if (!myVisible) {
        return false;
    }
    return SetStatus(GetIsSelected(), isEnabled);
}

bool TSelBox::SetVisible(bool showMe) {
    const bool changed = showMe != myVisible;
    myVisible = showMe;
    return changed;
}

bool TSelBox::SetLabel(const QString& newLabel) {
    const bool changed = newLabel != myLabel;
    myLabel = newLabel;
    return changed;
}

bool TSelBox::SetLabel(int newLabelId) {
    return SetLabel(UiText(newLabelId));
}

bool TSelBox::DoClick() {
    if (!GetIsEnabled()) {
        return false;
    }
    return SetStatus(!GetIsSelected(), true);
}

void TSelBox::Paint(QPainter& painter, const QRect& target, double dpiSf, const QString& theLabel) const {
    const LayoutPalette& colours = CurrentPalette();
    // save and restore give the caller back its pen, brush, font and hints, since several rows
    // share one painter.
    painter.save();
    painter.fillRect(target, ToColor(colours.background));
    if (myVisible) {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal diameter = 14.0 * dpiSf;
        // At scale 1.5 the circle is 21 wide, starts 1.5 right of the target and is centred
        // vertically; the label then starts at qRound(22.5 + 12) = 35.
        const QRectF circle(target.left() + dpiSf, target.top() + (target.height() - diameter) / 2.0,
                            diameter, diameter);
        painter.setPen(QPen(ToColor(colours.checkOutline), dpiSf));
        painter.setBrush(ToColor(GetIsSelected() ? colours.accent : colours.checkFill));
        painter.drawEllipse(circle);

        const QFont font = DialogFont(dpiSf);
        const int textLeft = qRound(circle.right() + 8.0 * dpiSf);
        // qMax keeps the label width from going negative in a target narrower than the circle.
        const QRect textRect(textLeft, target.top(), qMax(0, target.right() - textLeft + 1), target.height());
        const QString shown = QFontMetrics(font).elidedText(theLabel, Qt::ElideRight, textRect.width());
        painter.setFont(font);
        painter.setPen(ToColor(GetIsEnabled() ? colours.text : colours.secondaryText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

void TSelBox::Paint(QPainter& painter, const QRect& target) const {
    Paint(painter, target, myScale, myLabel);
}

int TSelBox::GetWidth(const QString& theLabel, double dpiSf) const {
    const int textWidth = QFontMetrics(DialogFont(dpiSf)).horizontalAdvance(theLabel);
    // The label's advance comes between the 1 + 14 + 8 units drawn before it and 2 units of slack
    // after it.
    return ScaledPx(1.0 + 14.0 + 8.0, dpiSf) + textWidth + ScaledPx(2.0, dpiSf);
}

}  // namespace dezimo
