/*
 * Paints the start-up splash: a frameless, top-most, partly transparent window centred in the
 * primary screen's work area, sized to the logo's aspect ratio, with a bar meter, the program
 * title and the standard's name. showAndPaint sizes, shows and paints it at once and processes
 * events, so it appears before start-up continues.
 */
#include "app/ui/SplashWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// 200 of 255, about 78 % opaque.
constexpr double kOpacity = 200.0 / 255.0;
constexpr int kLogoWidth = 1071;
constexpr int kLogoHeight = 201;
// Heights of the meter bars as parts of the logo height, left to right.
constexpr double kBarHeights[] = {0.30, 0.45, 0.38, 0.60, 0.72, 0.55, 0.85, 0.68};

}  // namespace

QSize SplashSize(int workAreaWidth) {
    // A 1920-pixel work area gives 1536 × 288, since 1536 × 201 / 1071 = 288.27 truncates to 288.
    const int width = workAreaWidth * 8 / 10;
    return {width, width * kLogoHeight / kLogoWidth};
}

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TStartUp"));
    // Closing only hides the window; its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowOpacity(kOpacity);
}

void SplashWindow::showAndPaint() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1280 × 800 work area is assumed.
    const QRect workArea = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize size = SplashSize(workArea.width());
    setFixedSize(size);
    move(workArea.center() - QPoint(size.width() / 2, size.height() / 2));
    show();
    // repaint paints immediately instead of scheduling, so the splash is drawn before the busy
    // start-up blocks the event loop.
    repaint();
    QApplication::processEvents();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double h = r.height();

    QLinearGradient background(r.topLeft(), r.bottomRight());
    background.setColorAt(0.0, QColor(0x10, 0x18, 0x2A));
    background.setColorAt(1.0, QColor(0x00, 0x3A, 0x5C));
    p.fillRect(r, background);

    // The meter: bars in the state colours, green to red from left to right.
    const double barWidth = h * 0.09;
    const double gap = barWidth * 0.45;
    double x = h * 0.35;
    const double floor = h * 0.82;
    for (std::size_t i = 0; i < std::size(kBarHeights); ++i) {
        // With eight bars the ratio is i / 7: bars 0 to 4 (up to 0.57) are green, bar 5 (0.71)
        // yellow, bars 6 and 7 (0.86 and 1.0) red.
        const double ratio = static_cast<double>(i) / (std::size(kBarHeights) - 1);
        const QColor colour = ratio < 0.6 ? QColor(0x2E, 0xCC, 0x71) : ratio < 0.85 ? QColor(0xF1, 0xC4, 0x0F)
                                                                                    : QColor(0xE7, 0x4C, 0x3C);
        // The tallest bar, 0.85, is 0.544 of the height; standing on the floor at 0.82 it reaches
        // up to 0.276.
        const double barHeight = h * 0.64 * kBarHeights[i];
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, floor - barHeight, barWidth, barHeight), barWidth * 0.2, barWidth * 0.2);
        p.fillPath(bar, colour);
        x += barWidth + gap;
    }

    // x already includes one gap after the last bar; the text starts a quarter of the height
    // further right.
    const double textLeft = x + h * 0.25;
    QFont title = ProgramFont(static_cast<int>(h * 0.36), true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(textLeft, h * 0.10, r.width() - textLeft, h * 0.50), Qt::AlignLeft | Qt::AlignBottom,
               QString::fromLatin1(kApplicationTitle));
    p.setFont(ProgramFont(static_cast<int>(h * 0.13)));
    p.setPen(QColor(0xB0, 0xD8, 0xF0));
    p.drawText(QRectF(textLeft, h * 0.62, r.width() - textLeft, h * 0.25), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("DIN 15905-5"));
}

}  // namespace dezimo
