// Recoloured vector icons and the tray balloon's behaviour without a system tray.

#include <QWidget>

#include "GuiTestSupport.h"
#include "common/DateTime.h"
#include "display/ui/TrayNotifier.h"
#include "display/ui/VectorIcons.h"

namespace dezimo {
namespace {

// Adds nothing to GuiTest; the tray test requires that the platform it runs on has no tray.
class TrayAndIconsTest : public GuiTest {};

TEST_F(TrayAndIconsTest, IconsTakeTheRequestedColourOnly) {
    for (const QColor colour : {QColor(230, 230, 230), QColor(0, 0, 0), QColor(230, 76, 88)}) {
        for (const VectorIcon icon : {VectorIcon::Close, VectorIcon::Eye}) {
            // Converted to ARGB32 so that pixelColor reads a known format with alpha.
            const QImage image =
                RecolouredIcon(icon, colour, 24).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(24, 24));
            int opaque = 0;
            int transparent = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 0) {
                        ++transparent;
                        continue;
                    }
                    // Partly transparent edge pixels are blended and not checked; only fully
                    // opaque ones must match the requested colour exactly.
                    if (pixel.alpha() == 255) {
                        ++opaque;
                        EXPECT_EQ(pixel.rgb(), colour.rgb()) << x << "," << y;
                    }
                }
            }
            // Of the 576 pixels, more than 20 must be drawn and more than 100 left clear.
            EXPECT_GT(opaque, 20) << "the icon was drawn";
            EXPECT_GT(transparent, 100) << "outside the shape stays clear";
        }
    }
    // At a device pixel ratio of 2 the 24 px icon has 48 by 48 real pixels but still lays out as
    // 24 by 24.
    const QPixmap sharp = RecolouredIcon(VectorIcon::Close, Qt::white, 24, 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(24, 24));
    EXPECT_FALSE(ProgramIcon().isNull());
}

TEST_F(TrayAndIconsTest, WithoutATrayTheBalloonIsQuietlySkipped) {
    ASSERT_FALSE(TrayNotifier::isAvailable()) << "the offscreen platform has no tray";
    QWidget mainWindow;
    TrayNotifier tray(&mainWindow);
    // Without a tray ShowEventBalloon returns false instead of showing anything, and hide() on the
    // unshown tray is still called.
    EXPECT_FALSE(
        tray.ShowEventBalloon(QStringLiteral("Exceedance LAeq"), encodeDateTime({2026, 7, 18, 21, 5, 9, 0})));
    EXPECT_FALSE(tray.isShown());
    tray.hide();
}

TEST_F(TrayAndIconsTest, NoticeDateTimeShowsSeconds) {
    const QString text = FormatNoticeDateTime(encodeDateTime({2026, 7, 18, 21, 5, 9, 0}));
    // The time part must end the text with seconds; the order of the date part is not checked,
    // only that the day number appears.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 21:05:09"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("18"))) << text.toStdString();
}

}  // namespace
}  // namespace dezimo
