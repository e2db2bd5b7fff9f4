/*
 * Owns the seven panels of the main window's right column and lays them out on every resize and
 * whenever the lower area's top moves. layOut derives the text size from the column size and
 * screen scale, hands it to each panel, then asks LayOutRightColumn for rectangles and rounds them
 * to pixels. The test-signal panel shares the peak panel's rectangle; ShowTestSignalControls shows
 * one and hides the other.
 */
#include "app/ui/RightColumn.h"

#include <cmath>

#include "display/RightColumnLayout.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/IntervalListPanel.h"
#include "display/ui/LimitsPanel.h"
#include "display/ui/LogoPanel.h"
#include "display/ui/MeterPanel.h"
#include "display/ui/PeakPanel.h"
#include "display/ui/TestSignalPanel.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

QRect toPixels(const FieldRect& r) {
    // Each value is rounded on its own, half away from zero: x 10.5 and width 20.5 give 11 and 21.
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

}  // namespace

RightColumn::RightColumn(QWidget* parent)
    : QWidget(parent),
      m_meter(new MeterPanel(this)),
      m_peak(new PeakPanel(this)),
      m_testSignal(new TestSignalPanel(this)),
      m_events(new EventListPanel(this)),
      m_logo(new LogoPanel(this)),
      m_limits(new LimitsPanel(this)),
      m_intervals(new IntervalListPanel(this)) {
    setObjectName(QStringLiteral("rightColumn"));
    m_testSignal->hide();
}

void RightColumn::ShowTestSignalControls(bool shown) {
    m_testSignal->setVisible(shown);
    m_peak->setVisible(!shown);
}

void RightColumn::SetLowerAreaTop(int y) {
    // An unchanged y skips the layout.
    if (y != m_lowerAreaTop) {
        m_lowerAreaTop = y;
        layOut();
    }
}

void RightColumn::resizeEvent(QResizeEvent*) {
    layOut();
}

void RightColumn::layOut() {
    const double sf = ScreenScale(this);
    m_textPx = PanelFontPx(width(), height(), sf);
    // The text size is set first because the layout's line height depends on it.
    for (PanelWidget* panel : std::initializer_list<PanelWidget*>{m_meter, m_peak, m_testSignal, m_events,
                                                                  m_logo, m_limits, m_intervals}) {
        panel->SetTextPx(m_textPx);
    }
    const RightColumnRects r =
        LayOutRightColumn(width(), height(), m_lowerAreaTop, PanelLineHeight(m_textPx), sf);
    m_meter->setGeometry(toPixels(r.meter));
    m_peak->setGeometry(toPixels(r.peak));
    // Same rectangle as the peak display, since the two take turns in that place.
    m_testSignal->setGeometry(toPixels(r.peak));
    m_events->setGeometry(toPixels(r.events));
    m_logo->setGeometry(toPixels(r.logo));
    m_limits->setGeometry(toPixels(r.limits));
    m_intervals->setGeometry(toPixels(r.intervals));
}

}  // namespace dezimo
