#pragma once
// The title strip of the program's borderless windows (message and information window): the
// title on one line, a close icon in a square at the right that lights up under the mouse, and
// dragging the window by any other point of the strip. User-interface thread.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QWidget>

namespace dezimo {

class TitleStrip final : public QWidget {
    Q_OBJECT
public:
    // textLeft: where the title starts; iconSize: side of the close icon's square.
    TitleStrip(int textLeft, int iconSize, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    void setTitleFont(const QFont& font);
    void setColours(const QColor& background, const QColor& text, const QColor& hover);
    void setCloseIconShown(bool shown);
    // The close icon's square in strip coordinates.
    QRect closeIconRect() const;

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    QString m_title;
    QFont m_font;
    int m_textLeft;
    int m_iconSize;
    QColor m_background, m_text, m_hover;
    bool m_closeShown = true;
    bool m_hoverClose = false;
    bool m_dragging = false;
    QPoint m_dragOffset;  // cursor position minus window position while dragging
};

}  // namespace dezimo
