#pragma once
// The level graph of the main window: the graph panel `pbGrafik`, which shows the off-screen
// bitmap that `hDraw` (a TLeqGrafik) draws the measurement record into, and the slider bar
// `pbSliderG` under it, which shows where the drawn section lies in the whole record and lets
// the user drag it. A left click sets a cursor time (a red line that stays at that time while the
// view scrolls), a right click or the bar's set-up icon opens the graph menu `pmGraphic`
// (LeqGraphMenu.cpp), a double click on the bar follows the newest values again, the wheel moves
// the section by a tenth of the plot width.
//
// Threads: the user-interface thread only. The bitmap is drawn and shown on this thread (command
// 2, then a repaint), so no lock guards it; the graph object's anchor and mapping are safe for
// other readers by themselves.

#include <QImage>
#include <QWidget>

#include "common/DateTime.h"
#include "display/graph/TLeqGrafik.h"
#include "settings/DezimoSettings.h"

class QMenu;

namespace dezimo {

class PaintArea;
class TDaten;

class LeqGraphPanel final : public QWidget {
    Q_OBJECT
public:
    // `settings` (curve switches, colours, line width, solid marker) must outlive the panel; its
    // changes through the menu are written into it.
    explicit LeqGraphPanel(GraphSettings& settings, QWidget* parent = nullptr);

    // The record drawn (`shown`, the running measurement's) and the current measurement record
    // (`current`), which receive the range, upper limit and curve switches chosen in the menu.
    // Either may be null; both must outlive the panel or be replaced first.
    void SetRecords(TDaten* shown, TDaten* current);
    // A running measurement shows the slider track and allows the block view.
    void SetMeasuring(bool measuring);

    // Command 2: redraws the bitmap when a record arrived or the view changed since the last
    // drawing, then repaints. Returns whether it drew.
    bool Redraw();
    // Takes the colours and line width from the settings and the layout and draws anew.
    void Invalidate();

    TLeqGrafik& hDraw() { return m_graph; }
    const QImage& bitmap() const { return m_bitmap; }
    TDateTime cursorTime() const { return m_cursorTime; }
    QWidget* graphArea() const;
    QWidget* sliderBar() const;
    // The graph menu as it would open now (for tests and the set-up icon).
    QMenu* OpenGraphMenu(const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Wheel events of both areas arrive here (the areas leave them to their parent).
    void wheelEvent(QWheelEvent* event) override;

private:
    void applySettings();
    void paintGraph(QPainter& painter) const;
    void paintSlider(QPainter& painter) const;
    void sliderPressed(QMouseEvent* event);
    void sliderMoved(QMouseEvent* event);
    void sliderReleased(QMouseEvent* event);
    int margin() const;
    // The graph menu (LeqGraphMenu.cpp).
    void fillGraphMenu(QMenu& menu);
    void chooseRange(int range);
    void chooseTop(int top);
    void chooseColour(int id);
    void chooseLineWidth(int width);
    void toggleCurve(bool GraphSettings::*curve, void (TDaten::*storeInRecord)(bool));
    // Applies `change` to the drawn and the current record (each once).
    template <typename F>
    void changeRecords(F&& change);

    GraphSettings& m_settings;
    TLeqGrafik m_graph;
    TDaten* m_shown = nullptr;
    TDaten* m_current = nullptr;
    bool m_measuring = false;
    PaintArea* pbGrafik;
    PaintArea* pbSliderG;
    QImage m_bitmap;
    bool m_dirty = true;
    int m_drawnRecords = -1;
    TDateTime m_cursorTime = 0.0;
    bool m_dragging = false;
    bool m_iconHovered = false;
    QMenu* pmGraphic = nullptr;
};

}  // namespace dezimo
