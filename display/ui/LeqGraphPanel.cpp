/*
 * Splits the panel into a graph area and a slider bar below it, two PaintArea children whose paint
 * and mouse callbacks the constructor binds to this panel's methods. Drawing happens in two
 * stages. Invalidate takes the colours and line width anew and marks the bitmap dirty; Redraw then
 * lets m_graph draw the shown record into the off-screen QImage and repaints both areas.
 * paintGraph and paintSlider only copy that bitmap and draw overlays. resizeEvent creates the
 * bitmap, so Redraw draws nothing before the first resize. Slider drags, double clicks and wheel
 * steps move m_graph's anchor and then call Invalidate.
 */
#include "display/ui/LeqGraphPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "data/TDaten.h"
#include "display/DisplayScale.h"
#include "display/graph/GraphColourSets.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/PaintArea.h"
#include "display/ui/UiScale.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Height of the slider bar in scaled pixels.
constexpr double kSliderHeight = 20.0;
// A wheel step moves the section by this share of the plot width.
constexpr int kWheelShare = 10;

}  // namespace

LeqGraphPanel::LeqGraphPanel(GraphSettings& settings, QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_graph(ScreenScale(parent)),
      pbGrafik(new PaintArea(this)),
      pbSliderG(new PaintArea(this)) {
    setObjectName(QStringLiteral("leqGraph"));
    pbGrafik->setObjectName(QStringLiteral("pbGrafik"));
    pbSliderG->setObjectName(QStringLiteral("pbSliderG"));

    // The graph area only paints the prepared bitmap; all curve drawing happens in Redraw.
    pbGrafik->onPaint = [this](QPainter& painter) { paintGraph(painter); };
    pbGrafik->onMousePress = [this](QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) {
            // The bitmap is drawn margin() pixels right of the area's left edge, so the margin is
            // subtracted before the click's x is turned into a time.
            m_cursorTime = m_graph.GetTime(static_cast<int>(event->position().x()) - margin());
            pbGrafik->update();
        } else if (event->button() == Qt::RightButton) {
            OpenGraphMenu(event->globalPosition().toPoint());
        }
    };
    pbSliderG->onPaint = [this](QPainter& painter) { paintSlider(painter); };
    pbSliderG->onMousePress = [this](QMouseEvent* event) { sliderPressed(event); };
    pbSliderG->onMouseMove = [this](QMouseEvent* event) { sliderMoved(event); };
    pbSliderG->onMouseRelease = [this](QMouseEvent* event) { sliderReleased(event); };
    // A double click on the bar resets the anchor through AntStart and redraws at once.
    pbSliderG->onDoubleClick = [this](QMouseEvent*) {
        m_graph.AntStart();
        Invalidate();
    };
    // sliderMoved only sees moves inside the bar, so leaving it must clear the icon highlight
    // here.
    pbSliderG->onLeave = [this] {
        m_iconHovered = false;
        pbSliderG->update();
    };
    // A layout change goes through Invalidate, so applySettings picks up the new layout's colours
    // before drawing.
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, &LeqGraphPanel::Invalidate);
}

QWidget* LeqGraphPanel::graphArea() const {
    return pbGrafik;
}

QWidget* LeqGraphPanel::sliderBar() const {
    return pbSliderG;
}

void LeqGraphPanel::SetRecords(TDaten* shown, TDaten* current) {
    m_shown = shown;
    m_current = current;
    Invalidate();
}

void LeqGraphPanel::SetMeasuring(bool measuring) {
    m_measuring = measuring;
    Invalidate();
}

int LeqGraphPanel::margin() const {
    // The same scaled margin offsets the bitmap in paintGraph and is taken off both sides of the
    // bitmap's width in resizeEvent.
    return ScaledPx(16.0, ScreenScale(this));
}

void LeqGraphPanel::applySettings() {
    m_graph.SetColours(ScreenGraphColours(DisplayLayout::instance().current(), m_settings));
    // The configured width is multiplied by the screen scale, e.g. 2 at scale 1.5 gives a 3.0 pen.
    m_graph.SetWidth(m_settings.lineWidth * ScreenScale(this));
}

void LeqGraphPanel::Invalidate() {
    applySettings();
    m_dirty = true;
    Redraw();
}

bool LeqGraphPanel::Redraw() {
    const int records = m_shown != nullptr ? m_shown->GetWerteAnzahl() : 0;
    // Nothing is drawn with a null bitmap (before the first resize, or with no room for the plot).
    // Nothing is drawn either when Invalidate has not marked the bitmap dirty and the record count
    // is unchanged, e.g. drawn at 500 values and still 500.
    if (m_bitmap.isNull() || (!m_dirty && records == m_drawnRecords)) {
        return false;
    }
    // The whole bitmap is cleared first, so with no record the graph shows only background.
    m_bitmap.fill(m_graph.colours().background);
    if (m_shown != nullptr) {
        // An old or empty record's range is drawn as 80 dB and kept so.
        if (m_shown->GetGraRange() != EffectiveGraRange(m_shown->GetGraRange())) {
            m_shown->SetGraRange(kDefaultGraRange);
        }
        const GraphDrawRequest request{.drawAll = false,
                                       .showLeq = m_settings.drawLeq,
                                       .showLeqP = m_settings.drawLeqP,
                                       .showLeqK = m_settings.drawLeqK,
                                       .showPeak = m_settings.drawPeak,
                                       .drawMark = m_settings.drawMark,
                                       .langId = CurrentLang()};
        // The record is drawn over the full bitmap rectangle; the margins outside it are filled by
        // paintGraph.
        m_graph.DrawDirect(m_bitmap, *m_shown, request, m_bitmap.rect());
    }
    m_dirty = false;
    // Storing the count drawn lets the next Redraw skip until a new value arrives.
    m_drawnRecords = records;
    pbGrafik->update();
    // The bar is repainted too, because the shown section it marks may have moved with the new
    // drawing.
    pbSliderG->update();
    return true;
}

void LeqGraphPanel::resizeEvent(QResizeEvent*) {
    const double sf = ScreenScale(this);
    m_graph.InitFontSettings(sf);
    // On a panel lower than the bar, the bar takes all of the height and the graph area gets 0.
    const int barHeight = std::min(height(), ScaledPx(kSliderHeight, sf));
    pbGrafik->setGeometry(0, 0, width(), height() - barHeight);
    pbSliderG->setGeometry(0, height() - barHeight, width(), barHeight);
    // Margins m on both sides, as the value fields above have them.
    const QSize size(std::max(0, width() - 2 * margin()), pbGrafik->height());
    // An empty size gives a null image, which makes Redraw skip; e.g. width 20 with margin 16
    // gives max(0, -12) = 0.
    m_bitmap = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    Invalidate();
}

void LeqGraphPanel::paintGraph(QPainter& painter) const {
    painter.fillRect(pbGrafik->rect(), m_graph.colours().background);
    painter.drawImage(margin(), 0, m_bitmap);
    // A cursor time of 0 means no cursor; only a left click sets it.
    if (m_cursorTime > 0.0) {
        const int x = m_graph.GetXPos(m_cursorTime);
        // A negative x from GetXPos is skipped, so no cursor line is drawn then.
        if (x >= 0) {
            painter.setPen(QPen(m_graph.colours().limitBand, 1.0));
            painter.drawLine(margin() + x, 0, margin() + x, pbGrafik->height());
        }
    }
}

void LeqGraphPanel::paintSlider(QPainter& painter) const {
    const LayoutPalette& palette = CurrentPalette();
    const QColor text = ToColor(palette.text);
    const QColor accent = ToColor(palette.accent);
    const int h = pbSliderG->height();
    painter.fillRect(pbSliderG->rect(), ToColor(palette.background));
    painter.setRenderHint(QPainter::Antialiasing);

    // The set-up icon: three slider lines with their knobs.
    const SliderGeometry g = LayOutSlider(m_graph.GetGraphStatus(), margin(), h);
    const QRectF icon(g.iconLeft, 0, g.iconSize, g.iconSize);
    if (m_iconHovered) {
        painter.fillRect(icon, ToColor(palette.highlight));
    }
    painter.setPen(QPen(m_iconHovered ? accent : text, std::max(1.0, h / 12.0)));
    // Three lines sit at a quarter, a half and three quarters of the icon height; the middle knob
    // sits at 65 % of the width, the outer ones at 35 %.
    for (int i = 1; i <= 3; ++i) {
        const double y = icon.top() + icon.height() * i / 4.0;
        painter.drawLine(QPointF(icon.left() + h * 0.15, y), QPointF(icon.right() - h * 0.15, y));
        const double knob = icon.left() + icon.width() * (i == 2 ? 0.65 : 0.35);
        painter.drawEllipse(QPointF(knob, y), h / 14.0, h / 14.0);
    }
    // Outside a measurement or without a record, only the set-up icon is drawn.
    if (!m_measuring || m_shown == nullptr) {
        return;
    }

    // The records before, in and after the drawn section, and the knob at its end.
    const double lineWidth = std::max(1.0, h / 10.0);
    painter.setPen(QPen(text, lineWidth));
    painter.drawLine(QPointF(g.trackStart, g.trackY), QPointF(g.shownStart, g.trackY));
    painter.drawLine(QPointF(g.shownEnd, g.trackY), QPointF(g.trackEnd, g.trackY));
    painter.setPen(QPen(accent, lineWidth * 2));
    painter.drawLine(QPointF(g.shownStart, g.trackY), QPointF(g.shownEnd, g.trackY));
    painter.setPen(QPen(accent, 1.5));
    // The knob is filled with the accent colour while dragged and hollow otherwise.
    painter.setBrush(m_dragging ? accent : ToColor(palette.background));
    const double r = g.knobSize / 2.0;
    const QPointF c(g.shownEnd, g.trackY);
    switch (g.knob) {
        case KnobShape::Triangle: {
            const QPointF points[] = {c + QPointF(-r, -r), c + QPointF(r, -r), c + QPointF(0, r)};
            painter.drawPolygon(points, 3);
            break;
        }
        case KnobShape::Square:
            painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            break;
        case KnobShape::Circle:
            painter.drawEllipse(c, r, r);
            break;
    }
}

void LeqGraphPanel::sliderPressed(QMouseEvent* event) {
    const SliderGeometry g = LayOutSlider(m_graph.GetGraphStatus(), margin(), pbSliderG->height());
    const QPoint p = event->position().toPoint();
    // A drag starts only with the left button, while measuring, and on the knob itself.
    if (event->button() == Qt::LeftButton && m_measuring && OnSliderKnob(p.x(), p.y(), g)) {
        m_dragging = true;
        pbSliderG->update();
    }
}

void LeqGraphPanel::sliderMoved(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const SliderGeometry g = LayOutSlider(m_graph.GetGraphStatus(), margin(), pbSliderG->height());
    // Only x is tested, so the icon highlights over the bar's full height.
    const bool onIcon = p.x() >= g.iconLeft && p.x() < g.iconLeft + g.iconSize;
    if (onIcon != m_iconHovered) {
        m_iconHovered = onIcon;
        pbSliderG->update();
    }
    // SetAntPos's result decides whether to redraw, so moves that do not change the anchor cost no
    // drawing.
    if (m_dragging && m_graph.SetAntPos(SliderAnchorAt(p.x(), m_graph.GetGraphStatus(), margin()))) {
        Invalidate();
    }
}

void LeqGraphPanel::sliderReleased(QMouseEvent* event) {
    // Releasing after a drag only ends the drag, so a drag that ends over the icon does not open
    // the menu.
    if (m_dragging) {
        m_dragging = false;
        pbSliderG->update();
        return;
    }
    const SliderGeometry g = LayOutSlider(m_graph.GetGraphStatus(), margin(), pbSliderG->height());
    const int x = static_cast<int>(event->position().x());
    if (event->button() == Qt::LeftButton && x >= g.iconLeft && x < g.iconLeft + g.iconSize) {
        // The menu opens at the icon's top-left corner, mapped to screen coordinates.
        OpenGraphMenu(pbSliderG->mapToGlobal(QPoint(g.iconLeft, 0)));
    }
}

void LeqGraphPanel::wheelEvent(QWheelEvent* event) {
    // One notch of a standard wheel reports 120 units, so steps counts whole notches; smaller
    // deltas give 0 and change nothing.
    const int steps = event->angleDelta().y() / 120;
    const GraphStatus status = m_graph.GetGraphStatus();
    // A step moves a tenth of the plot width, at least 1 point; e.g. bmSize 800 and bmLeft 40 give
    // 76.
    const int points = std::max(1, (status.bmSize - status.bmLeft) / kWheelShare);
    // Scrolling happens only when the record holds more than the shown section.
    if (steps != 0 && status.total > status.showEnd - status.showStart) {
        // One notch forward (steps 1) calls AntPlus(-76) in the example above; a notch backward
        // calls AntPlus(76).
        m_graph.AntPlus(-steps * points);
        Invalidate();
    }
    // The event is accepted even when nothing moved, so it does not reach the parent widgets.
    event->accept();
}

}  // namespace dezimo
