#include "display/ui/SelBoxPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayScale.h"

namespace dezimo {

SelBoxPanel::SelBoxPanel(int rows, double sf, QWidget* parent)
    : QWidget(parent), m_boxes(static_cast<std::size_t>(qMax(1, rows))), m_sf(sf) {
    for (TSelBox& box : m_boxes) {
        box.SetScale(sf);
    }
}

QRect SelBoxPanel::rowRect(int row) const {
    const int rows = rowCount();
    const int top = row * height() / rows;
    const int bottom = (row + 1) * height() / rows;
    return {0, top, width(), bottom - top};
}

int SelBoxPanel::rowAt(const QPoint& point) const {
    if (!rect().contains(point) || height() <= 0) {
        return -1;
    }
    return qBound(0, point.y() * rowCount() / height(), rowCount() - 1);
}

QSize SelBoxPanel::sizeHint() const {
    int width = 0;
    for (const TSelBox& box : m_boxes) {
        width = qMax(width, box.GetWidth());
    }
    return {width, rowCount() * ScaledPx(24.0, m_sf)};
}

void SelBoxPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int row = 0; row < rowCount(); ++row) {
        box(row).Paint(painter, rowRect(row));
    }
}

void SelBoxPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && box(row).GetIsVisible() && box(row).DoClick()) {
        update(rowRect(row));
        emit toggled(row, box(row).GetIsSelected());
    }
}

}  // namespace dezimo
