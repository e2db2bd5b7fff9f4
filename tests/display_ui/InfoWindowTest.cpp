// The information window: one at a time, its answers to the main window, its time-out, its size
// and scrolling.

#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "common/CommandSink.h"
#include "display/DisplayScale.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/TitleStrip.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// m_sink and m_owner are declared before m_host because the host is built from their addresses;
// members are destroyed in reverse order, so the host goes before them.
class InfoWindowTest : public GuiTest {
protected:
    // Shows a window at (100, 100), anchored top-left. The right button posts
    // kInfoActionSelectDisplay and the left posts kInfoActionClose. By default there is no
    // time-out and maxWidth is 0.
    TinfoWindow* show(const QString& text, int timeoutMs = 0, const QString& left = QStringLiteral("Close"),
                      const QString& right = QStringLiteral("Change display"), int maxWidth = 0) {
        return m_host.ShowInfoWindow(100, 100, text, InfoAnchor::TopLeft, maxWidth, right,
                                     kInfoActionSelectDisplay, left, kInfoActionClose, timeoutMs,
                                     QStringLiteral("Upper display"));
    }

    // Closed or replaced windows are freed by deferred delete; sending those events now lets
    // QPointer checks see the window gone without running an event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Returns the commands the window posted through the host's sink.
    std::vector<Command> sent() { return m_sink.drain(); }

    CommandQueue m_sink;
    QWidget m_owner;
    InfoWindowHost m_host{&m_owner, &m_sink};
};

TEST_F(InfoWindowTest, ButtonsAndCloseIconPostTheirActionCodes) {
    TinfoWindow* window = show(QStringLiteral("The current Leq over the running interval."));
    ASSERT_TRUE(window->isVisible());
    // The right button is pressed first, so commands[0] must carry SelectDisplay and the order of
    // commands follows the order of presses.
    QTest::mousePress(window, Qt::LeftButton, {}, window->rightButtonRect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, window->leftButtonRect().center());
    TitleStrip* strip = window->titleStrip();
    // The close icon belongs to the title strip widget, so the press goes to the strip using the
    // strip's own coordinates.
    QTest::mousePress(strip, Qt::LeftButton, {}, strip->closeIconRect().center());
    // A press on the text does nothing.
    QTest::mousePress(window, Qt::LeftButton, {}, window->textViewport().center());

    const std::vector<Command> commands = sent();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].code, kCommandInfoWindow);
    EXPECT_EQ(commands[0].arg, kInfoActionSelectDisplay);
    EXPECT_EQ(commands[1].arg, kInfoActionClose);
    EXPECT_EQ(commands[2].code, kCommandInfoWindow);
    EXPECT_EQ(commands[2].arg, kInfoActionClose);
    // Answering does not close it: the main window does, through the host.
    EXPECT_TRUE(window->isVisible());
    // Closing through the host is what clears current().
    m_host.CloseInfoWindow();
    EXPECT_EQ(m_host.current(), nullptr);
}

TEST_F(InfoWindowTest, ASecondWindowReplacesTheFirstWhoseButtonsFallSilent) {
    QPointer<TinfoWindow> first = show(QStringLiteral("First"));
    // The button position is taken while the first window is still current, since the press on it
    // comes after it is replaced.
    const QPoint firstButton = first->rightButtonRect().center();
    TinfoWindow* second = show(QStringLiteral("Second"));
    EXPECT_EQ(m_host.current(), second);
    // The first window must still exist here, or the press below would test nothing. It is hidden,
    // and a press on it must post no command.
    ASSERT_FALSE(first.isNull());  // freed by the event loop, not under a running handler
    EXPECT_FALSE(first->isVisible());
    QTest::mousePress(first, Qt::LeftButton, {}, firstButton);
    EXPECT_TRUE(sent().empty());
    // Once deferred deletes run, the replaced window is gone and the QPointer reads null.
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(InfoWindowTest, TimeOutClosesItAndZeroKeepsIt) {
    QPointer<TinfoWindow> timed = show(QStringLiteral("Closes soon"), 40);
    // A 40 ms time-out closes the window well within the 3000 ms wait, and closing by time-out
    // posts no command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_host.current() == nullptr; }, 3000));
    flushDeletes();
    EXPECT_TRUE(timed.isNull());
    EXPECT_TRUE(sent().empty());

    TinfoWindow* kept = show(QStringLiteral("Stays"), 0);
    // With a time-out of 0 the window stays; 150 ms is far past the 40 ms time-out seen above.
    QTest::qWait(150);
    EXPECT_EQ(m_host.current(), kept);
    EXPECT_TRUE(kept->isVisible());
}

TEST_F(InfoWindowTest, ATimeOutOfAReplacedWindowDoesNotCloseItsSuccessor) {
    show(QStringLiteral("First, with a short time-out"), 30);
    TinfoWindow* second = show(QStringLiteral("Second, without"), 0);
    // 120 ms is four times the first window's 30 ms time-out, so a timer left running by the
    // replaced window would have fired against the host by now.
    QTest::qWait(120);
    EXPECT_EQ(m_host.current(), second);
}

TEST_F(InfoWindowTest, TallTextScrollsAndTheEndShowsTheLastLineAtTheBottom) {
    QString text;
    // Three hundred CRLF-ended lines are far taller than the cap, which is 80 % of the work area's
    // height.
    for (int line = 1; line <= 300; ++line) {
        text += QStringLiteral("Line %1\r\n").arg(line);
    }
    TinfoWindow* window = show(text);
    const QRect workArea = WorkAreaOf(&m_owner);
    ASSERT_TRUE(window->isScrolling());
    EXPECT_LE(window->height(), static_cast<int>(0.8 * workArea.height()));
    EXPECT_TRUE(window->scrollBar()->isVisible());
    EXPECT_EQ(window->firstShownTextRow(), 0);

    window->scrollBar()->setValue(window->scrollBar()->maximum());
    // At the scroll bar's maximum, the first shown row plus the viewport height equals the text
    // height, so the last line sits flush at the bottom.
    EXPECT_EQ(window->firstShownTextRow() + window->textViewport().height(), window->textHeight());
    // One step back moves by one line.
    const int atEnd = window->firstShownTextRow();
    window->scrollBar()->setValue(window->scrollBar()->maximum() - 1);
    EXPECT_LT(window->firstShownTextRow(), atEnd);

    // A window that replaces a scrolling one sizes itself afresh: a short text gets no scrolling
    // and no scroll bar.
    TinfoWindow* shortWindow = show(QStringLiteral("Short"));
    EXPECT_FALSE(shortWindow->isScrolling());
    EXPECT_FALSE(shortWindow->scrollBar()->isVisible());
}

TEST_F(InfoWindowTest, WidthFollowsTheRequestedWrapWidth) {
    // Margins and the minimum text width scale with the screen factor, so the expected widths are
    // computed the same way.
    const double sf = ScreenScale(&m_owner);
    const int margin = ScaledPx(15.0, sf);
    const int minWidth = ScaledPx(250.0, sf);
    const QRect workArea = WorkAreaOf(&m_owner);
    QString prose;
    for (int i = 0; i < 40; ++i) {
        prose += QStringLiteral("level ");
    }
    struct Case {
        int maxWidth;
        int wrapWidth;  // what the text may use
    };
    // Any request below the minimum text width falls back to the larger of that minimum and 30 %
    // of the work area's width. For example, a 1920-pixel-wide work area at factor 1 gives
    // max(250, 576) = 576.
    const Case cases[] = {
        {600, 600},                                                     // as requested
        {0, qMax(minWidth, static_cast<int>(0.3 * workArea.width()))},  // too small: 30 % of the screen
        {minWidth - 1, qMax(minWidth, static_cast<int>(0.3 * workArea.width()))},
    };
    for (const Case& c : cases) {
        TinfoWindow* window = show(prose, 0, QString(), QString(), c.maxWidth);
        // The window is the wrap width plus a margin on each side plus a one-pixel frame on each
        // side. The lower bound allows up to 60 px unused where a line breaks before a word.
        EXPECT_LE(window->width(), c.wrapWidth + 2 * margin + 2) << c.maxWidth;
        EXPECT_GE(window->width(), c.wrapWidth - 60 + 2 * margin) << c.maxWidth;
    }
    // A short text still gets the minimum text block.
    TinfoWindow* small = show(QStringLiteral("OK"), 0, QString(), QString(), 600);
    // A short text is not shrunk below the minimum text block, so the width is exact here.
    EXPECT_EQ(small->width(), minWidth + 2 * margin + 2);
}

TEST_F(InfoWindowTest, WindowIsPlacedInsideTheWorkArea) {
    const QRect workArea = WorkAreaOf(&m_owner);
    // Centred on a point 3 px inside the work area's bottom-right corner, the window would spill
    // out. It is pushed back until its right and bottom edges meet the work area's.
    TinfoWindow* window = m_host.ShowInfoWindow(workArea.right() - 3, workArea.bottom() - 3,
                                                QStringLiteral("Corner"), InfoAnchor::Centre, 0, QString(), 0,
                                                QStringLiteral("Close"), 0, 0, QStringLiteral("Title"));
    EXPECT_TRUE(workArea.contains(window->geometry()))
        << window->geometry().x() << "," << window->geometry().y();
    EXPECT_EQ(window->geometry().right(), workArea.right());
    EXPECT_EQ(window->geometry().bottom(), workArea.bottom());
}

TEST_F(InfoWindowTest, LayoutChangeRecoloursTheOpenWindow) {
    TinfoWindow* window = show(QStringLiteral("Colours"));
    // Sunny is applied first because the fixture leaves Dark active, and an unforced switch to
    // Dark would not apply.
    SetDisplayColors(kLayoutSunny, false);
    const QImage sunny = window->grab().toImage();
    // The pixel 2 px above the text viewport's top-left corner shows the window's field colour,
    // which must follow each layout.
    const QColor sunnyBackground = sunny.pixelColor(window->textViewport().topLeft() + QPoint(0, -2));
    EXPECT_EQ(sunnyBackground, ToColor(kSunnyPalette.neutralField));
    SetDisplayColors(kLayoutDark, false);
    const QImage dark = window->grab().toImage();
    EXPECT_EQ(dark.pixelColor(window->textViewport().topLeft() + QPoint(0, -2)),
              ToColor(kDarkPalette.neutralField));
    // Frame: a one-pixel line in the frame colour round the window.
    EXPECT_EQ(dark.pixelColor(0, window->height() / 2), ToColor(kDarkPalette.frame));
}

}  // namespace
}  // namespace dezimo
