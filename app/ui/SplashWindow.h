#pragma once
// The start-up window `TStartUp`: borderless, on top, 80 % of the primary monitor's work-area
// width wide and width x 201 / 1071 high, at an opacity of 200/255, showing the program's logo
// (a level meter and the product name) while the main window is being built.
// User-interface thread.

#include <QWidget>

namespace dezimo {

// The application title.
inline constexpr const char* kApplicationTitle = "Dezimo Pro 2026";

// Client size of the splash window for a work area of `workAreaWidth` pixels.
QSize SplashSize(int workAreaWidth);

class SplashWindow final : public QWidget {
public:
    SplashWindow();

    // Shows the window centred on the primary monitor and lets it paint.
    void showAndPaint();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dezimo
