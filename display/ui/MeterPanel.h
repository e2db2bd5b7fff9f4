#pragma once
// `pbVU`: the input level meter of the right column. 27 segments in one column (one
// microphone) or two (measurement and reference), the scale labels right of the columns and a
// caption box below them ("MIC", or "M" and "R"). The main window feeds it at the rhythm of the
// meter thread with the levels it fetched through the meter port; a double click asks for the
// meter thread's peak hold to be reset. User-interface thread.

#include <QPixmap>
#include <functional>
#include <optional>

#include "display/InputMeter.h"
#include "display/ui/PanelWidget.h"

namespace dezimo {

// Linear levels relative to full scale, as the meter thread publishes them.
struct MeterLevels {
    double peakMeasurement = 0.0;
    double peakReference = 0.0;
    double rmsMeasurement = 0.0;
    double rmsReference = 0.0;
};

class MeterPanel final : public PanelWidget {
public:
    explicit MeterPanel(QWidget* parent = nullptr);

    // New levels: repaints; sets or clears `vuClip` (calling onClip when it becomes set).
    void SetLevels(const MeterLevels& levels);
    // Two columns while both inputs are assigned; where the reference column goes.
    void SetColumns(bool twoMicrophones, bool referenceOnRight);
    // During a correction-factor measurement: the minimum level (linear) below which the range
    // is marked as too low; none otherwise.
    void SetCorrectionMinimum(std::optional<double> linear);

    bool Clipped() const { return m_clip.Clipped(); }
    // Where segment 0..26 of column 0 (left) or 1 (right) is drawn.
    QRect SegmentRect(int column, int segment) const;
    const MeterLevels& Levels() const { return m_levels; }

    std::function<void()> onClip;           // `vuClip` became set (command 5: bring forward)
    std::function<void()> onResetPeakHold;  // double click

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void Relayout() override;

private:
    void paintColumn(QPainter& painter, int column, double peak, double rms) const;
    void paintCaption(QPainter& painter) const;
    void buildLabels();

    MeterLevels m_levels;
    ClipLatch m_clip;
    bool m_two = false;
    bool m_referenceRight = true;
    std::optional<double> m_correctionMinimum;
    // Layout: the columns' width, the caption box's height, and the scale labels' picture.
    int m_barsWidth = 0;
    int m_captionHeight = 0;
    int m_step = 0;
    int m_top = 0;  // room above the top segment for its label
    QPixmap m_labels;
    int m_labelsLayout = -1;  // the colour layout the labels were drawn in
};

}  // namespace dezimo
