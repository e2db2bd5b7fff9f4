#pragma once
// The right column of the main window beside the value fields: the input meter and the peak
// display at the top, the special events below them, the logo directly above the lower value
// area, the limits and maxima below it and the completed intervals down to the bottom
// (LayOutRightColumn). Its text grows with the window (PanelFontPx). The main window feeds the
// panels. While the loudest-place search runs, the test signal's controls take the peak
// display's place (ShowTestSignalControls). User-interface thread.

#include <QWidget>

namespace dezimo {

class EventListPanel;
class IntervalListPanel;
class LimitsPanel;
class LogoPanel;
class MeterPanel;
class PeakPanel;
class TestSignalPanel;

class RightColumn final : public QWidget {
public:
    explicit RightColumn(QWidget* parent = nullptr);

    // Where the logo's bottom goes, in the column's coordinates: the top of the level graph beside it.
    void SetLowerAreaTop(int y);
    int TextPx() const { return m_textPx; }
    // The test signal's controls in place of the peak display, or the peak display again.
    void ShowTestSignalControls(bool shown);

    MeterPanel& meter() const { return *m_meter; }
    PeakPanel& peak() const { return *m_peak; }
    TestSignalPanel& testSignal() const { return *m_testSignal; }
    EventListPanel& events() const { return *m_events; }
    LogoPanel& logo() const { return *m_logo; }
    LimitsPanel& limits() const { return *m_limits; }
    IntervalListPanel& intervals() const { return *m_intervals; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    MeterPanel* m_meter;
    PeakPanel* m_peak;
    TestSignalPanel* m_testSignal;
    EventListPanel* m_events;
    LogoPanel* m_logo;
    LimitsPanel* m_limits;
    IntervalListPanel* m_intervals;
    int m_lowerAreaTop = 0;
    int m_textPx = 12;
};

}  // namespace dezimo
