/*
 * Shows the record's level graph through TLeqGrafik and keeps the drawing options in a
 * GraphDrawRequest. The navigation calls (start, end, move) leave the whole-measurement view,
 * shift the graph's position and schedule a repaint. Keys and the wheel map onto these same calls.
 * paintEvent copies the whole-view flag and the current language into the request just before
 * drawing, so both take effect on the next repaint.
 */
#include "report/ui/ReportGraphWidget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "report/print/ReportPages.h"
#include "texts/TextTable.h"

namespace dezimo {

// The graph is scaled by the logical dpi over 96; at 144 dpi the factor is 1.5.
ReportGraphWidget::ReportGraphWidget(QWidget* parent) : QWidget(parent), m_graph(logicalDpiX() / 96.0) {
    // Strong focus lets the widget take keys after a click or tab, which keyPressEvent needs.
    setFocusPolicy(Qt::StrongFocus);
    // The graph is drawn in monochrome until setColours gives it other colours.
    GraphColours colours = MonochromeGraphColours();
    m_graph.SetColours(colours);
}

void ReportGraphWidget::setCurves(bool leq, bool leqK, bool peak) {
    m_request.showLeq = leq;
    m_request.showLeqK = leqK;
    m_request.showPeak = peak;
    update();
}

void ReportGraphWidget::setColours(const GraphColours& colours) {
    m_graph.SetColours(colours);
    update();
}

void ReportGraphWidget::showAll() {
    m_showAll = true;
    update();
}

void ReportGraphWidget::goStart() {
    m_showAll = false;
    m_graph.SetAntPos(0);
    update();
}

void ReportGraphWidget::goEnd() {
    m_showAll = false;
    m_graph.AntEnd();
    update();
}

void ReportGraphWidget::move(int points) {
    m_showAll = false;
    // The sign selects the direction, and AntMinus gets the magnitude, so move(-150) steps back by
    // 150.
    if (points >= 0) {
        m_graph.AntPlus(points);
    } else {
        m_graph.AntMinus(-points);
    }
    update();
}

void ReportGraphWidget::keyPressEvent(QKeyEvent* event) {
    // Keys with any modifier besides the keypad one, such as Ctrl+Home, go to the base class so
    // window shortcuts keep working.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Home:
            goStart();
            break;
        case Qt::Key_End:
            goEnd();
            break;
        // Up and Down step by 150 and the page keys jump by 300, the same steps as the navigation
        // bar.
        case Qt::Key_Up:
            move(150);
            break;
        case Qt::Key_Down:
            move(-150);
            break;
        case Qt::Key_PageDown:
            move(300);
            break;
        case Qt::Key_PageUp:
            move(-300);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ReportGraphWidget::wheelEvent(QWheelEvent* event) {
    // angleDelta is in eighths of a degree, and one wheel notch gives 120, so the view moves 10
    // points; turning back gives a negative value and moves back.
    move(event->angleDelta().y() / 12);
}

void ReportGraphWidget::paintEvent(QPaintEvent*) {
    // Without a record the area is only cleared to white.
    if (m_record == nullptr) {
        QPainter(this).fillRect(rect(), Qt::white);
        return;
    }
    m_request.drawAll = m_showAll;
    m_request.langId = CurrentLang();
    m_graph.DrawDirect(*this, *m_record, m_request, rect());
}

}  // namespace dezimo
