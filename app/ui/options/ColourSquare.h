#pragma once
// A colour square of the options: shows a colour of the settings (0x00BBGGRR) and lets the user
// choose another one in the colour dialog when clicked. User-interface thread.

#include <QWidget>

namespace dezimo {

class ColourSquare final : public QWidget {
public:
    ColourSquare(const char* name, QWidget* parent);

    int colour() const { return m_bgr; }
    void setColour(int bgr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_bgr = 0;
};

}  // namespace dezimo
