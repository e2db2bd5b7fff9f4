/*
 * Paints and drives the program's own push buttons. PaintButtonFace does all the drawing from a
 * ButtonState. DrawnButton keeps that state and moves it between Rest, Hover and Pressed on mouse
 * events. It repaints only when the state changes and emits clicked on a release inside the button
 * or on Space/Enter.
 */
#include "display/ui/DrawnButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {

int ButtonHeight(double sf) {
    return ScaledPx(33.0, sf);
}

int ButtonWidthForCaption(const QFont& font, const QString& caption, double sf) {
    const int captionWidth = QFontMetrics(font).horizontalAdvance(caption);
    // E.g. at sf 1.5 a 100-pixel caption needs 100 + 48 = 148, which is below the minimum of 165,
    // so 165 is used.
    return qMax(ScaledPx(110.0, sf), captionWidth + ScaledPx(32.0, sf));
}

void PaintButtonFace(QPainter& painter, const QRectF& area, const QString& caption, ButtonState state,
                     const LayoutPalette& colours, double sf, const QFont& font, bool focused) {
    // At rest the fill is faint and the outline thicker; Hover lowers the outline to 1×sf; Pressed
    // keeps the rest outline but fills solid.
    int fillAlpha = 40;
    qreal outlineWidth = 1.5 * sf;
    if (state == ButtonState::Hover) {
        fillAlpha = 200;
        outlineWidth = 1.0 * sf;
    } else if (state == ButtonState::Pressed) {
        fillAlpha = 255;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the pen width keeps the stroked outline inside area, because a stroke is
    // centred on its path.
    const qreal inset = outlineWidth / 2.0;
    const QRectF face = area.adjusted(inset, inset, -inset, -inset);
    const qreal radius = 6.0 * sf;
    painter.setPen(QPen(ToColor(colours.buttonOutline), outlineWidth));
    painter.setBrush(ToColor(colours.accent, fillAlpha));
    painter.drawRoundedRect(face, radius, radius);

    if (focused) {
        QPen focusPen(ToColor(colours.text), qMax(1.0, sf));
        focusPen.setStyle(Qt::DotLine);
        painter.setPen(focusPen);
        painter.setBrush(Qt::NoBrush);
        const qreal gap = 4.0 * sf;
        painter.drawRoundedRect(face.adjusted(gap, gap, -gap, -gap), radius / 2, radius / 2);
    }

    painter.setFont(font);
    painter.setPen(ToColor(colours.text));
    // The caption is centred on the whole area, not on the inset face, and is drawn last so it
    // stays above the fill.
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption);
    painter.restore();
}

DrawnButton::DrawnButton(const QString& caption, double sf, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_sf(sf), m_font(DialogFont(sf)) {
    // Keyboard focus only through Tab, so a mouse click leaves no focus mark behind.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void DrawnButton::setCaption(const QString& caption) {
    if (caption != m_caption) {
        m_caption = caption;
        // sizeHint depends on the caption width, so layouts must query it again.
        updateGeometry();
        update();
    }
}

void DrawnButton::setScale(double sf) {
    m_sf = sf;
    m_font = DialogFont(sf);
    updateGeometry();
    update();
}

QSize DrawnButton::sizeHint() const {
    return {ButtonWidthForCaption(m_font, m_caption, m_sf), ButtonHeight(m_sf)};
}

void DrawnButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintButtonFace(painter, QRectF(rect()), m_caption, m_state, CurrentPalette(), m_sf, m_font, hasFocus());
}

void DrawnButton::enterEvent(QEnterEvent*) {
    // Entering while Pressed (dragged out and back with the button held) keeps Pressed.
    if (m_state == ButtonState::Rest) {
        setState(ButtonState::Hover);
    }
}

void DrawnButton::leaveEvent(QEvent*) {
    if (m_state == ButtonState::Hover) {
        setState(ButtonState::Rest);
    }
}

void DrawnButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setState(ButtonState::Pressed);
    }
}

void DrawnButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_state != ButtonState::Pressed) {
        return;
    }
    // A press that is dragged outside and released there gives no click and returns to Rest.
    const bool inside = rect().contains(event->position().toPoint());
    setState(inside ? ButtonState::Hover : ButtonState::Rest);
    if (inside) {
        emit clicked();
    }
}

void DrawnButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Keys emit at once without passing through Pressed, and the auto-repeat of a held key
            // emits again.
            emit clicked();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DrawnButton::focusInEvent(QFocusEvent* event) {
    // Focus changes repaint so the dotted focus mark, drawn from hasFocus(), appears or
    // disappears.
    QWidget::focusInEvent(event);
    update();
}

void DrawnButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void DrawnButton::setState(ButtonState state) {
    if (state != m_state) {
        m_state = state;
        update();
    }
}

}  // namespace dezimo
