#pragma once
// A paint area: a plain widget whose owner draws it and handles its mouse, the way the program's
// windows draw their own controls. User-interface thread.

#include <QWidget>
#include <functional>

namespace dezimo {

class PaintArea final : public QWidget {
public:
    explicit PaintArea(QWidget* parent = nullptr) : QWidget(parent) { setMouseTracking(true); }

    std::function<void(QPainter&)> onPaint;
    std::function<void(QMouseEvent*)> onMousePress;
    std::function<void(QMouseEvent*)> onMouseRelease;
    std::function<void(QMouseEvent*)> onMouseMove;
    std::function<void(QMouseEvent*)> onDoubleClick;
    std::function<void()> onLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { call(onMousePress, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { call(onMouseRelease, event); }
    void mouseMoveEvent(QMouseEvent* event) override { call(onMouseMove, event); }
    // Without a double-click handler the second click counts as a press, as in QWidget.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        call(onDoubleClick ? onDoubleClick : onMousePress, event);
    }
    void leaveEvent(QEvent*) override {
        if (onLeave) {
            onLeave();
        }
    }

private:
    static void call(const std::function<void(QMouseEvent*)>& handler, QMouseEvent* event) {
        if (handler) {
            handler(event);
        }
    }
};

}  // namespace dezimo
