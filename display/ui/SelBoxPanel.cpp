/*
 * Stacks a column of TSelBox boxes, each in an equal share of the panel height, with an optional
 * note to the right of each box. Painting uses rowRect and clicks use rowAt, and both split the
 * height by integer arithmetic. A left-button release on a visible box passes the click to the
 * box. When DoClick returns true, the panel repaints that row and emits toggled with the box's new
 * selection.
 */
#include "display/ui/SelBoxPanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {

SelBoxPanel* SelBoxPanel::WithLabels(const char* name, std::initializer_list<int> labelIds, QWidget* parent) {
    // A label list of zero length still yields one row. The minimum width is taken from the hint
    // only after the labels are set, so it accounts for them.
    auto* panel = new SelBoxPanel(static_cast<int>(labelIds.size()), ScreenScale(parent), parent);
    panel->setObjectName(QString::fromLatin1(name));
    int row = 0;
    for (const int id : labelIds) {
        panel->box(row++).SetLabel(id);
    }
    panel->setMinimumWidth(panel->sizeHint().width());
    return panel;
}

SelBoxPanel::SelBoxPanel(int rows, double sf, QWidget* parent)
    : QWidget(parent), m_boxes(static_cast<std::size_t>(qMax(1, rows))), m_notes(m_boxes.size()), m_sf(sf) {
    for (TSelBox& box : m_boxes) {
        box.SetScale(sf);
    }
}

QRect SelBoxPanel::rowRect(int row) const {
    const int rows = rowCount();
    // Row bounds from cumulative division spread the remainder: height 50 over 3 rows gives tops
    // 0, 16 and 33 and heights 16, 17 and 17.
    const int top = row * height() / rows;
    const int bottom = (row + 1) * height() / rows;
    return {0, top, width(), bottom - top};
}

void SelBoxPanel::setNote(int row, const QString& note) {
    // A row outside the range makes at() throw. A note changes the width hint, hence
    // updateGeometry.
    m_notes.at(static_cast<std::size_t>(row)) = note;
    updateGeometry();
    update();
}

int SelBoxPanel::noteLeft(int row) const {
    // The note starts 6 scale units after the box's own width.
    return box(row).GetWidth() + ScaledPx(6.0, m_sf);
}

int SelBoxPanel::rowAt(const QPoint& point) const {
    if (!rect().contains(point) || height() <= 0) {
        return -1;
    }
    // Example: height 50, 3 rows and y 20 give 20 × 3 / 50 = 1.
    return qBound(0, point.y() * rowCount() / height(), rowCount() - 1);
}

QSize SelBoxPanel::sizeHint() const {
    int width = 0;
    const QFontMetrics metrics(DialogFont(m_sf));
    for (int row = 0; row < rowCount(); ++row) {
        const QString& note = m_notes[static_cast<std::size_t>(row)];
        width = qMax(width,
                     note.isEmpty() ? box(row).GetWidth() : noteLeft(row) + metrics.horizontalAdvance(note));
    }
    // Each row is 24 scale units high, and the width is the widest box or box plus note.
    return {width, rowCount() * ScaledPx(24.0, m_sf)};
}

void SelBoxPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(DialogFont(m_sf));
    painter.setPen(ToColor(CurrentPalette().text));
    for (int row = 0; row < rowCount(); ++row) {
        const QRect area = rowRect(row);
        box(row).Paint(painter, area);
        const QString& note = m_notes[static_cast<std::size_t>(row)];
        // Notes of hidden boxes are not drawn.
        if (note.isEmpty() || !box(row).GetIsVisible()) {
            continue;
        }
        const QRect noteArea = area.adjusted(noteLeft(row), 0, 0, 0);
        painter.drawText(noteArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(note, Qt::ElideRight, noteArea.width()));
    }
}

void SelBoxPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && box(row).GetIsVisible() && box(row).DoClick()) {
        update(rowRect(row));
        // The signal carries the selection the box has after its click.
        emit toggled(row, box(row).GetIsSelected());
    }
}

}  // namespace dezimo
