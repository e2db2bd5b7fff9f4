/*
 * Paints a strip with a single-line title, shortened with an ellipsis when too long, and an
 * optional close square at the right edge. It turns left presses into either a closeClicked signal
 * or a drag of the whole top-level window. Each setter stores its value and repaints. paintEvent
 * works out the title's room from closeIconRect, the same rectangle used for hit tests and hover.
 * A press records the cursor's offset from the window, each move while dragging places the window
 * at the cursor minus that offset, and the release ends the drag.
 */
#include "display/ui/TitleStrip.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "display/ui/VectorIcons.h"

namespace dezimo {

TitleStrip::TitleStrip(int textLeft, int iconSize, QWidget* parent)
    : QWidget(parent), m_textLeft(textLeft), m_iconSize(iconSize) {
    // Mouse tracking delivers moves with no button pressed, which the close square's hover
    // highlight needs.
    setMouseTracking(true);
}

void TitleStrip::setTitle(const QString& title) {
    m_title = title;
    update();
}

void TitleStrip::setTitleFont(const QFont& font) {
    m_font = font;
    update();
}

void TitleStrip::setColours(const QColor& background, const QColor& text, const QColor& hover) {
    m_background = background;
    m_text = text;
    m_hover = hover;
    update();
}

void TitleStrip::setCloseIconShown(bool shown) {
    m_closeShown = shown;
    update();
}

QRect TitleStrip::closeIconRect() const {
    // The square is right-aligned and vertically centred; e.g. a 300×24 strip with iconSize 20
    // gives (280, 2, 20, 20).
    return {width() - m_iconSize, (height() - m_iconSize) / 2, m_iconSize, m_iconSize};
}

void TitleStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QRect icon = closeIconRect();
    // With the close square shown, the title stops half a left margin before it (textLeft 10, icon
    // at 280 gives 275); without it, the right margin mirrors the left.
    const int textRight = m_closeShown ? icon.left() - m_textLeft / 2 : width() - m_textLeft;
    // qMax keeps the width from going negative on a very narrow strip.
    const QRect textRect(m_textLeft, 0, qMax(0, textRight - m_textLeft), height());
    painter.setFont(m_font);
    painter.setPen(m_text);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(m_font).elidedText(m_title, Qt::ElideRight, textRect.width()));
    if (m_closeShown) {
        if (m_hoverClose) {
            painter.fillRect(icon, m_hover);
        }
        // The cross is 80 % of the square and centred in it; iconSize 20 gives a 16 px glyph
        // offset by 2.
        const int glyph = qRound(m_iconSize * 0.8);
        const QPixmap cross = RecolouredIcon(VectorIcon::Close, m_text, glyph, devicePixelRatioF());
        painter.drawPixmap(icon.left() + (m_iconSize - glyph) / 2, icon.top() + (m_iconSize - glyph) / 2,
                           cross);
    }
}

void TitleStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A press on the close square only emits the signal and never starts a drag.
    if (m_closeShown && closeIconRect().contains(event->position().toPoint())) {
        emit closeClicked();
        return;
    }
    m_dragging = true;
    // The offset is in global coordinates, so the same window point stays under the cursor while
    // the window moves.
    m_dragOffset = event->globalPosition().toPoint() - window()->pos();
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    setHover(m_closeShown && closeIconRect().contains(event->position().toPoint()));
}

void TitleStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
    }
}

void TitleStrip::leaveEvent(QEvent*) {
    setHover(false);
}

void TitleStrip::setHover(bool hover) {
    if (hover != m_hoverClose) {
        m_hoverClose = hover;
        // Only the close square is repainted, since it is the only part whose look depends on
        // hover.
        update(closeIconRect());
    }
}

}  // namespace dezimo
