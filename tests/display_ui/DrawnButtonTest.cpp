// The program's own push button: states, when it fires, and its size rule.

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "GuiTestSupport.h"
#include "display/DisplayScale.h"
#include "display/ui/DrawnButton.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

class DrawnButtonTest : public GuiTest {};

// A click counts only when the left button is both pressed and released inside the button.
TEST_F(DrawnButtonTest, FiresOnReleaseInsideOnly) {
    DrawnButton button(QStringLiteral("OK"), 1.0);
    // The button is sized to its own hint, so its centre lies inside what it treats as its area.
    button.resize(button.sizeHint());
    QSignalSpy clicked(&button, &DrawnButton::clicked);
    const QPoint inside = button.rect().center();

    // A press alone moves the state to Pressed but emits nothing; clicked fires on the release.
    QTest::mousePress(&button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(button.state(), ButtonState::Pressed);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicked.count(), 1);
    // After a release inside, the pointer is still over the button, so the state falls back to
    // Hover rather than Rest.
    EXPECT_EQ(button.state(), ButtonState::Hover);

    QTest::mousePress(&button, Qt::LeftButton, {}, inside);
    // x = -3 lies left of the widget: releasing there cancels the click and returns the button to
    // Rest.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-3, inside.y()));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button.state(), ButtonState::Rest);

    // The right button neither presses nor fires.
    QTest::mouseClick(&button, Qt::RightButton, {}, inside);
    EXPECT_EQ(clicked.count(), 1);
}

// Width is the caption's advance plus 32 at scale 1, but never below 110 times the scale. "OK"
// gives the minimum, 110 and 165 (110 × 1.5), while the long caption exceeds it. Height is 33 per
// unit of scale, so 33 and 66.
TEST_F(DrawnButtonTest, WidthFitsTheCaptionWithAMinimum) {
    const QFont font = DialogFont(1.0);
    EXPECT_EQ(ButtonWidthForCaption(font, QStringLiteral("OK"), 1.0), 110);
    EXPECT_EQ(ButtonWidthForCaption(font, QStringLiteral("OK"), 1.5), 165);
    const QString longCaption = QStringLiteral("Open the audio configuration");
    EXPECT_EQ(ButtonWidthForCaption(font, longCaption, 1.0),
              QFontMetrics(font).horizontalAdvance(longCaption) + 32);
    EXPECT_EQ(ButtonHeight(1.0), 33);
    EXPECT_EQ(ButtonHeight(2.0), 66);
}

TEST_F(DrawnButtonTest, FillOpacityShowsTheState) {
    // Sunny: accent over the light background; stronger fill means a darker, bluer pixel.
    SetDisplayColors(kLayoutSunny, false);
    // Paints one face with no caption onto a background-filled image, so the centre pixel shows
    // only the fill blended over the background.
    const auto centrePixel = [](ButtonState state) {
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(ToColor(kSunnyPalette.background));
        QPainter painter(&image);
        PaintButtonFace(painter, QRectF(0, 0, 120, 40), QString(), state, kSunnyPalette, 1.0,
                        DialogFont(1.0));
        painter.end();
        return image.pixelColor(60, 20);
    };
    const QColor rest = centrePixel(ButtonState::Rest);
    const QColor hover = centrePixel(ButtonState::Hover);
    const QColor pressed = centrePixel(ButtonState::Pressed);
    EXPECT_GT(rest.red(), hover.red());
    EXPECT_GT(hover.red(), pressed.red());
    // Pressed paints the accent at full opacity, so the pixel equals the accent exactly.
    EXPECT_EQ(pressed, ToColor(kSunnyPalette.accent));
    // 40 of 255 accent over the background, within rounding.
    EXPECT_NEAR(rest.red(), 230.0 * (255 - 40) / 255, 2);
    EXPECT_NEAR(rest.blue(), (230.0 * (255 - 40) + 235 * 40) / 255, 2);
}

}  // namespace
}  // namespace dezimo
