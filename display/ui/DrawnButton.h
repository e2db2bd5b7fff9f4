#pragma once
// The push buttons of the program's own dialogs (OK, Cancel, the answers of a message): a rounded
// rectangle in the accent colour whose opacity shows the state (faint at rest, strong under the
// mouse, solid while pressed), a white outline and the caption centred in the text colour.
// `PaintButtonFace` serves windows that draw buttons into a larger paint area themselves;
// `DrawnButton` is the stand-alone control. User-interface thread.

#include <QFont>
#include <QString>
#include <QWidget>

#include "display/Palette.h"

class QPainter;
class QRectF;

namespace dezimo {

enum class ButtonState { Rest, Hover, Pressed };

// Button height, round(33 × sf).
int ButtonHeight(double sf);
// Width of a button sized to its caption: caption width + 2 × 16 × sf, at least round(110 × sf).
int ButtonWidthForCaption(const QFont& font, const QString& caption, double sf);

// Draws the button face into `area` (the area itself is not cleared). `focused` adds the
// keyboard focus mark.
void PaintButtonFace(QPainter& painter, const QRectF& area, const QString& caption, ButtonState state,
                     const LayoutPalette& colours, double sf, const QFont& font, bool focused = false);

class DrawnButton final : public QWidget {
    Q_OBJECT
public:
    DrawnButton(const QString& caption, double sf, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }
    void setScale(double sf);
    ButtonState state() const { return m_state; }

    QSize sizeHint() const override;

signals:
    // On release inside the button, or Space / Enter while it has the keyboard focus.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setState(ButtonState state);

    QString m_caption;
    double m_sf;
    QFont m_font;
    ButtonState m_state = ButtonState::Rest;
};

}  // namespace dezimo
