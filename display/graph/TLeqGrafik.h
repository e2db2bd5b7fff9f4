#pragma once
// `TLeqGrafik`: draws the level history of a measurement record with QPainter onto any paint
// device: the main window's bitmap, a printer page or an image of the report. One point per value
// record (records of one pixel column merged by their maximum); up to four curves (Leq, short
// Leq, peak level, Leq in percent of its limit), the limits as a line or as coloured bands, the
// dB and time grids with their labels and a legend. The view (follow the newest records, a chosen
// section, the current block of a fixed-grid regulation) comes from `LeqGraphView.h`; size,
// colours and font scale are parameters of the object, never taken from a window.
//
// Threads: a drawing and the colour and width setters belong to the thread that owns the object
// (the user-interface thread for the main window's). The view anchor is atomic, and the mapping
// read by GetTime/GetXPos and the status of the last drawing are guarded by `csPos`, so those
// may be called from any thread.

#include <QColor>
#include <QRect>
#include <mutex>

#include "common/DateTime.h"
#include "display/LeqGraphView.h"

class QPaintDevice;

namespace dezimo {

class TDaten;

struct GraphColours {
    QColor background;               // `cBack32`: around the plot
    QColor field;                    // the plot area
    QColor frame;                    // the plot's frame; invalid: none
    QColor label;                    // grids and axis labels (`cLabel`)
    QColor leq;                      // `cLEQ`
    QColor leqShort;                 // `cLEQK`
    QColor peak;                     // `cPeak`
    QColor leqPercent;               // `cLEQP`
    QColor limitLine{239, 177, 24};  // the Leq limit line and the band below the peak limit
    QColor limitBand{230, 76, 88};   // the band above the peak limit
};

// Which curves and marks one drawing shows (the parameters of `DrawDirect`).
struct GraphDrawRequest {
    bool drawAll = false;  // all records spread over the width (report); the screen passes false
    bool showLeq = true;
    bool showLeqP = false;
    bool showLeqK = true;
    bool showPeak = true;
    bool drawMark = false;  // limits as solid bands instead of a line
    int langId = 1;         // of the level labels: 1 German, 2 English
};

class TLeqGrafik {
public:
    // The label font for a screen or page scale (dpi / 96).
    explicit TLeqGrafik(double dpiSf = 1.0);

    // Draws the graph of `DataL` into `TargetRect` of `target`. False when there was nothing to
    // draw (no record) or the device could not be painted on; the frame and grids are drawn
    // either way when it could.
    bool DrawDirect(QPaintDevice& target, const TDaten& DataL, const GraphDrawRequest& request,
                    const QRect& TargetRect);

    void InitFontSettings(double dpiSf);

    // --- View ---
    void AntStart() { m_anchor.AntStart(); }
    void AntEnd() { m_anchor.AntEnd(); }
    bool SetAntPos(int newPos) { return m_anchor.SetAntPos(newPos); }
    int GetAntPos() const { return m_anchor.GetAntPos(); }
    void AntPlus(int points) { m_anchor.Move(points, GetLastStartId()); }
    void AntMinus(int points) { m_anchor.Move(-points, GetLastStartId()); }
    void SetBlock(bool useBlock) { m_anchor.SetBlock(useBlock); }
    bool GetBlock() const { return m_anchor.GetBlock(); }

    // --- Results of the last drawing (any thread) ---
    TDateTime GetTime(int xpos) const;
    int GetXPos(TDateTime zeit) const;
    GraphStatus GetGraphStatus() const;
    double GetLastXPos() const;
    int GetLastStartId() const;
    double GetShowFactor() const;
    int GetTraceLeftStart() const { return deltaL; }

    // --- Colours and pens ---
    void SetColours(const GraphColours& colours) { m_colours = colours; }
    const GraphColours& colours() const { return m_colours; }
    // Ids as the colour menu tags them: 0 peak, 1 short Leq, 2 Leq, 3 Leq percent, any other
    // the labels; setting ignores ids above 4.
    QColor GetColorById(int Id) const;
    void SetColorById(int Id, const QColor& newColor);
    void SetWidth(double newWidth) { masterTraceWidth = newWidth; }
    double GetWidth() const { return masterTraceWidth; }

private:
    GraphAnchor m_anchor;
    GraphColours m_colours;
    double masterTraceWidth = 2.0;
    int foHi = 10;    // label font height in pixels
    int deltaL = 40;  // left margin for the dB labels
    int deltaT = 14;  // top margin for the time labels

    mutable std::mutex csPos;  // guards the fields below
    GraphMapping m_mapping;
    GraphStatus myGraphStatus;
    double lastXPos = 0.0;
    int lastStartId = 0;
    double showFactor = -1.0;
};

// The report's print variant: the whole measurement spread over `rect` of a page (or an image of
// the report's own size), in the given colours and at the page's scale (dpi / 96).
bool DrawWholeMeasurement(QPaintDevice& page, const QRect& rect, const TDaten& data,
                          const GraphColours& colours, double dpiSf, GraphDrawRequest request);

}  // namespace dezimo
