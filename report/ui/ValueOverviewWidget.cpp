/*
 * Draws the measurement overview and the position bar beneath it. The overview keeps its own copy
 * of the mark words and rebuilds its columns with BuildOverview whenever the record or the width
 * changes. The columns depend on the width, and painting only reads them. Painting adds, for each
 * quantity the record forces, its curve and its dashed limit line, and puts red bars under marked
 * columns. The position bar turns a value index into a pixel through pixelsPerValue to draw its
 * triangle, and on a press or drag turns the pixel back into an index and emits positionChosen.
 */
#include "report/ui/ValueOverviewWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "report/SingleValues.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

const QColor kLeqArea(0xFF, 0xA5, 0x00);
const QColor kLeqKLine(0x00, 0x7F, 0x00);
const QColor kPeakLine(0x00, 0x00, 0xFF);
const QColor kMarkRed(0xFF, 0x00, 0x00);

// Levels from 40 dB (bottom) to 150 dB (top) fill the panel's height.
constexpr double kTopLevel = 150.0;
// The span is measured down from kTopLevel, so 150 dB lies at the top edge and 40 dB at the
// bottom.
constexpr double kLevelSpan = 110.0;
constexpr int kMarkBarHeight = 10;
constexpr int kArrowHeight = 8;

}  // namespace

ValueOverviewWidget::ValueOverviewWidget(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(110);
    setFont(QFont(QStringLiteral("Verdana"), 7));
}

void ValueOverviewWidget::setRecord(const TDaten* record, const std::vector<int>& marks) {
    m_record = record;
    m_marks = marks;
    rebuild();
}

void ValueOverviewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void ValueOverviewWidget::rebuild() {
    m_columns.clear();
    // With fewer than two mark words no columns are built and the panel stays empty.
    if (m_record != nullptr && m_marks.size() >= 2) {
        m_columns = BuildOverview(*m_record, m_marks, width());
    }
    update();
}

void ValueOverviewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Drawing starts only when there are more than three columns.
    if (m_record == nullptr || m_columns.size() <= 3) {
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    // The columns are spread so that the last one falls on the right edge. Example: 201 columns
    // across 200 pixels are 1 pixel apart.
    const double dx = static_cast<double>(width()) / static_cast<double>(m_columns.size() - 1);
    // Example: a height of 110 puts 95 dB at (150 - 95) * 110 / 110 = 55. Levels outside the span
    // are clamped to the edges.
    const auto y = [&](double level) { return std::clamp((kTopLevel - level) * h / kLevelSpan, 0.0, h); };
    const auto x = [&](std::size_t i) { return static_cast<double>(i) * dx; };
    // The member pointer lets one path builder serve Leq, short Leq and peak alike.
    const auto curve = [&](double OverviewColumn::*level) {
        QPainterPath path;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const QPointF point(x(i), y(m_columns[i].*level));
            i == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        return path;
    };

    if (m_record->ForceProt(0)) {
        QPainterPath area = curve(&OverviewColumn::leq);
        // The Leq curve is closed down to the bottom edge so that it can be filled as an area.
        area.lineTo(x(m_columns.size() - 1), h);
        area.lineTo(0, h);
        area.closeSubpath();
        p.fillPath(area, kLeqArea);
    }
    p.setBrush(Qt::NoBrush);
    if (m_record->ForceProt(1)) {
        p.setPen(QPen(kLeqKLine, 1));
        p.drawPath(curve(&OverviewColumn::leqK));
    }
    if (m_record->ForceProt(2)) {
        p.setPen(QPen(kPeakLine, 1));
        p.drawPath(curve(&OverviewColumn::peak));
    }

    // Red bars under every run of columns holding a marked value.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Neighbouring marked columns merge into one bar. Example: columns 5 to 7 marked give a bar
    // from x(5) to x(7). A single marked column gets at least 1 pixel of width.
    for (std::size_t i = 0; i < m_columns.size();) {
        if (m_columns[i].mark == 0) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        while (i < m_columns.size() && m_columns[i].mark != 0) {
            ++i;
        }
        const double left = x(first);
        const double right = std::max(x(i - 1), left + 1.0);
        p.fillRect(QRectF(left, h - kMarkBarHeight, right - left, kMarkBarHeight), kMarkRed);
    }

    p.setPen(QPen(kMarkRed, 1, Qt::DashLine));
    // Each limit line is drawn only for a forced quantity, and a limit outside the span lies on
    // the top or bottom edge because y clamps it.
    const std::pair<int, int> limits[] = {
        {2, m_record->GetMaxPeak()}, {0, m_record->GetMaxLEQ()}, {1, m_record->GetMaxLeqK()}};
    for (const auto& [messId, limit] : limits) {
        if (m_record->ForceProt(messId)) {
            p.drawLine(QPointF(0, y(limit)), QPointF(width(), y(limit)));
        }
    }

    const int lang = CurrentLang();
    // The label rectangle ends above the red bars so the bottom-aligned Leq label does not cover
    // them.
    const QRect labels = rect().adjusted(3, 1, -3, -kMarkBarHeight - 1);
    p.setPen(Qt::black);
    p.drawText(labels, Qt::AlignRight | Qt::AlignBottom, QString::fromStdString(m_record->GetLEQLabel(lang)));
    p.setPen(kPeakLine);
    p.drawText(labels, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(m_record->GetPeakLabel()));
    p.setPen(kLeqKLine);
    p.drawText(labels, Qt::AlignRight | Qt::AlignTop, QString::fromStdString(m_record->GetLEQKLabel(lang)));
}

PositionBarWidget::PositionBarWidget(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kArrowHeight + 6);
    setCursor(Qt::PointingHandCursor);
}

void PositionBarWidget::setCount(int count) {
    // A negative count is treated as no values.
    m_count = std::max(0, count);
    update();
}

void PositionBarWidget::setPosition(int index) {
    m_position = index;
    update();
}

double PositionBarWidget::pixelsPerValue() const {
    // Example: 600 values across 300 pixels give 0.5 pixels per value.
    return m_count > 0 ? static_cast<double>(width()) / m_count : 1.0;
}

void PositionBarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(0, 1, width(), 1);
    const double at = m_position * pixelsPerValue();
    const QPointF triangle[] = {{at, 2.0},
                                {at - kArrowHeight / 2.0, 2.0 + kArrowHeight},
                                {at + kArrowHeight / 2.0, 2.0 + kArrowHeight}};
    p.setBrush(palette().color(QPalette::WindowText));
    p.drawPolygon(triangle, 3);
}

void PositionBarWidget::choose(double x) {
    if (m_count == 0) {
        return;
    }
    // The index is rounded to the nearest value and clamped to the list. Example: x = 100 at 0.5
    // pixels per value chooses value 200.
    const int index = static_cast<int>(std::nearbyint(x / pixelsPerValue()));
    emit positionChosen(std::clamp(index, 0, m_count - 1));
}

void PositionBarWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        choose(event->position().x());
    }
}

void PositionBarWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move is acted on only while the left button is held, so dragging scrubs through the list.
    if (event->buttons() & Qt::LeftButton) {
        choose(event->position().x());
    }
}

}  // namespace dezimo
