#pragma once
// The report viewer's level graph: the record drawn by `TLeqGrafik` on white, the whole
// measurement or a section of it (the navigation bar's buttons, keys and wheel move the view). User-interface
// thread.

#include <QWidget>

#include "data/TDaten.h"
#include "display/graph/TLeqGrafik.h"

namespace dezimo {

class ReportGraphWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ReportGraphWidget(QWidget* parent = nullptr);

    void setRecord(const TDaten* record) {
        m_record = record;
        update();
    }
    void setCurves(bool leq, bool leqK, bool peak);
    void setColours(const GraphColours& colours);
    void showAll();
    bool showingAll() const { return m_showAll; }
    // The view's steps (each leaves the whole-measurement view): to the start, to the end, and
    // on (positive) or back by `points` of the graph.
    void goStart();
    void goEnd();
    void move(int points);
    const GraphDrawRequest& drawRequest() const { return m_request; }
    TLeqGrafik& graph() { return m_graph; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    const TDaten* m_record = nullptr;
    TLeqGrafik m_graph;
    GraphDrawRequest m_request;
    bool m_showAll = true;
};

}  // namespace dezimo
