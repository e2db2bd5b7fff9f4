/*
 * Draws the level-over-time graph of a measurement. It paints a rounded plot field with dB grid
 * and labels, limit marks, a time grid, up to four curves (Leq, short Leq, peak, and Leq as a
 * percent of its limit) and a legend. DrawDirect chooses the visible section of records from the
 * anchor and ComputeSection, and builds one polyline point per pixel column. It then stores the
 * status and the pixel-time mapping under csPos, where the getters read them. The constructor runs
 * InitFontSettings, since the margins deltaL and deltaT depend on the font size.
 * DrawWholeMeasurement draws every record with a temporary instance.
 */
#include "display/graph/TLeqGrafik.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/TDaten.h"

namespace dezimo {
namespace {

constexpr double kCornerRadius = 6.0;
// Legend sizes in pixels: length of the sample line, gap after it, and spacing before the next
// item.
constexpr int kLegendLine = 30;
constexpr int kLegendGap = 5;
constexpr int kLegendSpacing = 10;

std::int64_t wholeSeconds(TDateTime t) {
    return floorDiv(unixMsFromDateTime(t), 1000);
}

// Index of the first record after the end of the last completed block: where the current
// interval of a fixed-grid measurement begins (0 before the first block).
int currentBlockFirst(const TDaten& data, int total) {
    const int blocks = data.GetNumBlocks();
    TBlockDaten7 last;
    // With no blocks, or if the last block cannot be read, the current interval starts at record
    // 0.
    if (blocks <= 0 || !data.GetBlock(blocks - 1, last)) {
        return 0;
    }
    const std::int64_t end = unixMsFromDateTime(last.ende);
    int lo = 0;
    int hi = total;
    // Binary search for the first record stamped after the last block's end, which needs records
    // in time order. If record 5 carries the block's end time among 10 records, lo ends at 6.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (unixMsFromDateTime(data.GetWert(mid).TimeStamp) > end) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// The polylines of the four curves, one point per pixel column.
struct Curves {
    QPolygonF leq, leqShort, peak, leqPercent;
};

struct CurveInput {
    const TDaten& data;
    const GraphSection& section;
    const LevelScale& scale;
    double plotLeft;
    double leqLimit;   // dB; the 100 % line of the percent curve
    int blockSeconds;  // fixed-grid interval of the Leq; 0 for a moving or whole Leq
};

// Walks the section, merging the records of one column by their maximum. The percent curve
// maps 100 % onto the Leq limit line and stays inside the plot. In a fixed grid the Leq starts
// anew in each interval: where it falls at an interval boundary the curve first drops to the floor.
Curves buildCurves(const CurveInput& in) {
    Curves curves;
    // The y the scale gives for minus infinity is the floor that interval drops fall to.
    const double floorY = in.scale.y(-std::numeric_limits<double>::infinity());
    const double limitHeight = in.scale.bottom - in.scale.y(in.leqLimit);
    const auto percentY = [&](double leq) {
        // Percent of the limit in energy terms, 100 × 10^((leq − limit)/10): at the limit this is
        // 100 % and sits on the limit line, and 3 dB below it is about 50 %. Higher values are
        // clamped to the plot top.
        const double p = 100.0 * std::pow(10.0, (leq - in.leqLimit) / 10.0);
        return std::max(in.scale.top, in.scale.bottom - p * limitHeight / 100.0);
    };
    // Subtracting one second puts a record stamped exactly on a boundary into the interval it
    // closes. With 60 s blocks, 59 s and 60 s give block 0 and 61 s gives block 1.
    const auto blockOf = [&](TDateTime t) { return floorDiv(wholeSeconds(t) - 1, in.blockSeconds); };

    struct Column {
        // The minimum index marks that no column has started yet; −1e9 dB starts each maximum
        // below any real level.
        long long index = std::numeric_limits<long long>::min();
        double leq = -1e9, leqShort = -1e9, peak = -1e9;
        bool newBlock = false;
    } column;
    double previousLeq = std::numeric_limits<double>::quiet_NaN();
    std::int64_t previousBlock = 0;
    const auto flush = [&] {
        if (column.index == std::numeric_limits<long long>::min()) {
            return;
        }
        const double x = in.plotLeft + static_cast<double>(column.index);
        // When a new interval's Leq is below the previous column's, a vertical drop to the floor
        // at the previous x comes first.
        if (column.newBlock && !curves.leq.isEmpty() && column.leq < previousLeq) {
            curves.leq << QPointF(curves.leq.last().x(), floorY);
        }
        curves.leq << QPointF(x, in.scale.y(column.leq));
        curves.leqShort << QPointF(x, in.scale.y(column.leqShort));
        curves.peak << QPointF(x, in.scale.y(column.peak));
        curves.leqPercent << QPointF(x, percentY(column.leq));
        previousLeq = column.leq;
    };
    for (int i = in.section.first; i < in.section.end(); ++i) {
        const TSaveIT6 record = in.data.GetWert(i);
        // section.x gives a record's pixel offset; records that floor to the same column are
        // merged into one point.
        const auto index = static_cast<long long>(std::floor(in.section.x(i)));
        if (index != column.index) {
            flush();
            column = Column{index};
        }
        // The record is packed: its levels are read by value, never bound to references.
        const double leq = record.leq;
        const double leqShort = record.LeqK;
        const double peak = record.Peak;
        column.leq = std::max(column.leq, leq);
        column.leqShort = std::max(column.leqShort, leqShort);
        column.peak = std::max(column.peak, peak);
        if (in.blockSeconds > 0) {
            const std::int64_t block = blockOf(record.TimeStamp);
            // The first record of the section never counts as a new block, because previousBlock
            // has not been set from a record yet.
            column.newBlock = column.newBlock || (i > in.section.first && block != previousBlock);
            previousBlock = block;
        }
    }
    // The last column is still open after the loop.
    flush();
    return curves;
}

}  // namespace

TLeqGrafik::TLeqGrafik(double dpiSf) {
    InitFontSettings(dpiSf);
}

void TLeqGrafik::InitFontSettings(double dpiSf) {
    // A non-positive scale factor falls back to 1. foHi is round(7 × 1.375 × sf), at least 6: 10
    // px at sf 1 and 19 px at sf 2.
    const double sf = dpiSf > 0.0 ? dpiSf : 1.0;
    foHi = std::max(6, static_cast<int>(std::lround(sf * 7.0 * 1.375)));
    QFont font;
    font.setPixelSize(foHi);
    const QFontMetrics metrics(font);
    // The margins: "140 dB" in the label font and a gap of 4 scaled pixels.
    const int unit = std::max(1, static_cast<int>(std::lround(4.0 * sf)));
    deltaL = metrics.horizontalAdvance(QStringLiteral("140 dB")) + unit;
    deltaT = metrics.height() + unit;
}

bool TLeqGrafik::DrawDirect(QPaintDevice& target, const TDaten& DataL, const GraphDrawRequest& request,
                            const QRect& TargetRect) {
    QPainter painter(&target);
    // If the painter is not active, or the target is no larger than the margins, nothing is drawn.
    // The stored status and mapping then keep the previous drawing's values.
    if (!painter.isActive() || TargetRect.width() <= deltaL || TargetRect.height() <= deltaT) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(foHi);
    painter.setFont(font);
    const QFontMetrics metrics(font);

    // 1. Background and plot area.
    const QRect plot = TargetRect.adjusted(deltaL, deltaT, 0, 0);
    // The plot is the target minus the left label margin deltaL and the top label margin deltaT,
    // reaching the right and bottom edges.
    painter.fillRect(TargetRect, m_colours.background);
    QPainterPath plotShape;
    plotShape.addRoundedRect(QRectF(plot), kCornerRadius, kCornerRadius);
    painter.fillPath(plotShape, m_colours.field);

    // 2. Vertical scale.
    const int graRange = EffectiveGraRange(DataL.GetGraRange());
    const LevelScale scale{static_cast<double>(plot.top()), static_cast<double>(plot.bottom()),
                           DataL.GetGraGap(), graRange};

    // 3. Limits: a line at the Leq limit, or bands above the peak limit and between the limits.
    const double leqLimit = DataL.GetRealLeqLimit();
    painter.save();
    // Limit marks and the dB grid are clipped to the rounded plot so they stay inside its corners.
    // The dB labels come after restore, outside the clip.
    painter.setClipPath(plotShape);
    if (request.drawMark) {
        // Both limit positions are clamped into the plot, so a limit off the scale gives an empty
        // or full-height band. The band above the peak limit uses limitBand; the one down to the
        // Leq limit uses limitLine.
        const double peakY = std::clamp(scale.y(DataL.GetRealPeakLimit()), scale.top, scale.bottom);
        const double leqY = std::clamp(scale.y(leqLimit), scale.top, scale.bottom);
        painter.fillRect(QRectF(plot.left(), scale.top, plot.width(), peakY - scale.top),
                         m_colours.limitBand);
        painter.fillRect(QRectF(plot.left(), peakY, plot.width(), std::max(0.0, leqY - peakY)),
                         m_colours.limitLine);
    } else if (leqLimit > scale.graGap - scale.graRange && leqLimit < scale.graGap) {
        painter.setPen(QPen(m_colours.limitLine, 1.0));
        const double y = std::round(scale.y(leqLimit)) + 0.5;  // a whole pixel row
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // 4. Horizontal grid and dB labels.
    painter.setPen(QPen(m_colours.label, 1.0));
    for (const double level : DbGridLevels(scale.graGap, scale.graRange)) {
        const double y = std::round(scale.y(level)) + 0.5;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.restore();
    painter.setPen(m_colours.label);
    for (const double level : DbGridLevels(scale.graGap, scale.graRange)) {
        // Each label box is centred on its grid line, two font heights tall, and ends 3 px short
        // of the plot.
        const QRectF box(TargetRect.left(), scale.y(level) - foHi, deltaL - 3, 2.0 * foHi);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1dB").arg(std::lround(level)));
    }
    if (m_colours.frame.isValid()) {
        painter.setPen(QPen(m_colours.frame, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(plot).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }

    // 5, 6. The section of records.
    const int total = DataL.GetWerteAnzahl();
    const int interval = EffectiveInterval(DataL.GetDrawInterval());
    // The block view needs the anchor's block mode and an interval measurement; drawing everything
    // turns it off.
    const bool block = m_anchor.GetBlock() && DataL.GetIsInterval() && !request.drawAll;
    SectionRequest sectionRequest{total, plot.width(), m_anchor.GetAntPos(), request.drawAll, block};
    if (block) {
        sectionRequest.blockFirst = currentBlockFirst(DataL, total);
        // Records per block is the Leq duration divided by the draw interval, at least 1: a
        // duration of 600 and an interval of 10 give 60.
        sectionRequest.recordsPerBlock = std::max(1, DataL.GetLEQDauer() / interval);
    }
    const GraphSection section = ComputeSection(sectionRequest);
    // Only an end-anchored view feeds the section's resulting anchor back into m_anchor.
    if (sectionRequest.anchor == kAnchorEnd) {
        m_anchor.SettleEnd(section.anchorAfter);
    }
    // With no records the start time is 0, and it is still stored in the mapping.
    const TDateTime start = section.count > 0 ? DataL.GetWert(section.first).TimeStamp : 0.0;

    // 7. Time grid, labelled along the top edge; a label that would overlap the previous one is
    // left out.
    if (section.count > 0) {
        // labelRight is the right end of the last drawn label. A label needs kLegendGap pixels
        // after it and must end inside the target, else only its grid line is drawn.
        int labelRight = std::numeric_limits<int>::min();
        for (const TimeGridLine& line : TimeGrid(start, interval, section.pixelsPerRecord, plot.width(),
                                                 section.mode == GraphMode::Block)) {
            const double x = std::round(plot.left() + line.x) + 0.5;
            painter.setPen(QPen(m_colours.label, 1.0));
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            const QString text = QString::fromStdString(line.label);
            const int width = metrics.horizontalAdvance(text);
            const int left = std::max(TargetRect.left(), static_cast<int>(x) - width / 2);
            if (left > labelRight + kLegendGap && left + width <= TargetRect.right() + 1) {
                painter.drawText(QRect(left, TargetRect.top(), width, deltaT), Qt::AlignLeft | Qt::AlignTop,
                                 text);
                labelRight = left + width;
            }
        }
    }

    // 8, 9. Curves, the Leq on top.
    const Curves curves = buildCurves({DataL, section, scale, static_cast<double>(plot.left()), leqLimit,
                                       DataL.GetIsInterval() ? DataL.GetLEQDauer() : 0});
    // Curves are clipped to the plot rectangle, not its rounded shape.
    painter.save();
    painter.setClipRect(plot);
    // Merged columns make dense zigzags, where smoothing the edges shows nothing and costs more
    // than half of the drawing.
    painter.setRenderHint(QPainter::Antialiasing, section.pixelsPerRecord >= 1.0);
    // Pen width is masterTraceWidth rounded, never below 1 px.
    const double penWidth = std::max(1.0, std::round(masterTraceWidth));
    const auto stroke = [&](bool shown, const QPolygonF& line, const QColor& colour) {
        if (shown && !line.isEmpty()) {
            painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawPolyline(line);
        }
    };
    // Later strokes cover earlier ones, so the Leq, drawn last, stays visible over the others.
    stroke(request.showLeqK, curves.leqShort, m_colours.leqShort);
    stroke(request.showLeqP, curves.leqPercent, m_colours.leqPercent);
    stroke(request.showPeak, curves.peak, m_colours.peak);
    stroke(request.showLeq, curves.leq, m_colours.leq);
    painter.restore();

    // 10. Legend along the bottom edge.
    const std::string leqLabel = DataL.GetLEQLabel(request.langId);
    const struct {
        bool shown;
        QColor colour;
        std::string text;
    } legend[] = {
        {request.showLeqK, m_colours.leqShort, DataL.GetLEQKLabel(request.langId)},
        {request.showLeqP, m_colours.leqPercent, "% " + leqLabel},
        {request.showPeak, m_colours.peak, DataL.GetPeakLabel()},
        {request.showLeq, m_colours.leq, leqLabel},
    };
    // The legend row sits kLegendGap plus half a font height above the plot's bottom edge, inside
    // the plot.
    const int legendY = plot.bottom() - kLegendGap - foHi / 2;
    int x = plot.left() + kLegendSpacing;
    // Items run left to right in the order of the array, and hidden curves take no room.
    for (const auto& item : legend) {
        if (!item.shown) {
            continue;
        }
        painter.setPen(QPen(item.colour, penWidth));
        painter.drawLine(QPointF(x, legendY), QPointF(x + kLegendLine, legendY));
        x += kLegendLine + kLegendGap;
        const QString text = QString::fromStdString(item.text);
        painter.drawText(QRect(x, legendY - foHi, metrics.horizontalAdvance(text) + 1, 2 * foHi),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += metrics.horizontalAdvance(text) + kLegendSpacing;
    }

    // 11. Status and mapping of this drawing.
    std::lock_guard lock(csPos);
    // These values are written under csPos, which every getter also locks. A getter therefore sees
    // them all from before or all from after this drawing, never a mix.
    myGraphStatus = {section.mode, total, section.first, section.end(), TargetRect.width(), deltaL};
    // lastXPos is the x of the last peak point, never left of the plot; with no points it is the
    // plot's left edge.
    lastXPos = curves.peak.isEmpty() ? plot.left() : std::max<double>(plot.left(), curves.peak.last().x());
    lastStartId = section.first;
    // showFactor is plot pixels per record of the whole measurement. It is set only when the
    // section does not start at record 0; otherwise it is −1.
    showFactor = section.first > 0 && total > 0 ? static_cast<double>(plot.width()) / total : -1.0;
    // The mapping keeps the section's first time, records per pixel, the interval, plot width,
    // left margin and block mode; GetTime and GetXPos convert with these.
    m_mapping = {start,  1.0 / section.pixelsPerRecord,   interval, plot.width(),
                 deltaL, section.mode == GraphMode::Block};
    // True only when the section holds at least one record.
    return section.count > 0;
}

TDateTime TLeqGrafik::GetTime(int xpos) const {
    // Like the other getters, this locks csPos so that it reads the values of one completed
    // drawing.
    std::lock_guard lock(csPos);
    return m_mapping.GetTime(xpos);
}

int TLeqGrafik::GetXPos(TDateTime zeit) const {
    std::lock_guard lock(csPos);
    return m_mapping.GetXPos(zeit);
}

GraphStatus TLeqGrafik::GetGraphStatus() const {
    std::lock_guard lock(csPos);
    return myGraphStatus;
}

double TLeqGrafik::GetLastXPos() const {
    std::lock_guard lock(csPos);
    return lastXPos;
}

int TLeqGrafik::GetLastStartId() const {
    std::lock_guard lock(csPos);
    return lastStartId;
}

double TLeqGrafik::GetShowFactor() const {
    std::lock_guard lock(csPos);
    return showFactor;
}

QColor TLeqGrafik::GetColorById(int Id) const {
    // Ids 0..3 pick the peak, short Leq, Leq and percent curve; any other id reads the label
    // colour, which only id 4 sets.
    switch (Id) {
        case 0:
            return m_colours.peak;
        case 1:
            return m_colours.leqShort;
        case 2:
            return m_colours.leq;
        case 3:
            return m_colours.leqPercent;
        default:
            return m_colours.label;
    }
}

void TLeqGrafik::SetColorById(int Id, const QColor& newColor) {
    switch (Id) {
        case 0:
            m_colours.peak = newColor;
            break;
        case 1:
            m_colours.leqShort = newColor;
            break;
        case 2:
            m_colours.leq = newColor;
            break;
        case 3:
            m_colours.leqPercent = newColor;
            break;
        case 4:
            m_colours.label = newColor;
            break;
        // Unknown ids change nothing.
        default:
            break;
    }
}

bool DrawWholeMeasurement(QPaintDevice& page, const QRect& rect, const TDaten& data,
                          const GraphColours& colours, double dpiSf, GraphDrawRequest request) {
    // A fresh instance per call: its anchor, status and mapping are discarded afterwards. Setting
    // drawAll shows every record and turns off the block view.
    TLeqGrafik graph(dpiSf);
    graph.SetColours(colours);
    request.drawAll = true;
    return graph.DrawDirect(page, data, request, rect);
}

}  // namespace dezimo
