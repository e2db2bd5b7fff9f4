// The test signal's operator controls drawn offscreen: the switch asks for the other state only
// while the output runs, a held arrow repeats in 1 dB steps until the end of the range, the
// release or leaving the panel, and the level bar sets the level under the mouse.

#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <optional>
#include <vector>

#include "GuiTestSupport.h"
#include "display/ui/TestSignalPanel.h"

namespace dezimo {
namespace {

// Fixture: a shown 300 by 330 panel with 14 px text whose two callbacks only record, in order,
// every switch request and every level the panel sends.
class TestSignalPanelTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_panel.SetTextPx(14);
        m_panel.resize(300, 330);
        m_panel.show();
        m_panel.onSwitch = [this](bool on) { m_switched.push_back(on); };
        m_panel.onLevel = [this](int level) { m_levels.push_back(level); };
    }

    // The repeat timer is found by its object name "TPNLevel"; the tests read its interval to tell
    // the first delay from the later repeats.
    QTimer& repeatTimer() { return *m_panel.findChild<QTimer*>(QStringLiteral("TPNLevel")); }

    TestSignalPanel m_panel;
    std::vector<bool> m_switched;
    std::vector<int> m_levels;
};

TEST_F(TestSignalPanelTest, TheSwitchAsksForTheOtherStateOnlyWhileTheOutputRuns) {
    const QRect sw = m_panel.SwitchRect();
    // The switch keeps a fixed aspect: for a width of 66 the height must be lround(66 * 0.5151515)
    // = 34.
    EXPECT_EQ(sw.height(), std::lround(sw.width() * 0.5151515));
    // Points a quarter of the width in from each end, one in each half of the switch.
    const QPoint offArea(sw.left() + sw.width() / 4, sw.center().y());
    const QPoint onArea(sw.right() - sw.width() / 4, sw.center().y());
    struct Case {
        bool outputRunning;
        bool signalOn;
        QPoint at;
        std::optional<bool> asked;
    };
    // Only the first two cases ask for anything: the output runs and the click is on the half
    // opposite the current state. A click on the current state's half, or any click while the
    // output is stopped, sends nothing.
    const Case cases[] = {
        {true, false, onArea, true},          {true, true, offArea, false},
        {true, false, offArea, std::nullopt}, {true, true, onArea, std::nullopt},
        {false, false, onArea, std::nullopt}, {false, true, offArea, std::nullopt},
    };
    for (const Case& c : cases) {
        m_switched.clear();
        m_panel.SetState(-60, c.signalOn, c.outputRunning);
        QTest::mouseClick(&m_panel, Qt::LeftButton, {}, c.at);
        SCOPED_TRACE(::testing::Message()
                     << "output " << c.outputRunning << " on " << c.signalOn << " x " << c.at.x());
        if (c.asked) {
            ASSERT_EQ(m_switched.size(), 1u);
            EXPECT_EQ(m_switched[0], *c.asked);
        } else {
            EXPECT_TRUE(m_switched.empty());
        }
    }
    // Clicks on the switch never send a level.
    EXPECT_TRUE(m_levels.empty());
}

TEST_F(TestSignalPanelTest, AHeldArrowRepeatsInSingleStepsUntilTheEndOfTheRange) {
    m_panel.SetState(-3, true, true);
    const QRect arrows = m_panel.ArrowFieldRect();
    const QPoint raise(arrows.right() - 10, arrows.center().y());
    // The raise point is 10 pixels in from the right end of the arrow field; the next test lowers
    // 10 pixels in from the left end.
    QTest::mousePress(&m_panel, Qt::LeftButton, {}, raise);
    EXPECT_EQ(m_levels, std::vector<int>{-2});  // the press itself steps once
    EXPECT_TRUE(m_panel.Repeating());
    // The first wait after the press uses kRepeatDelayMs; once repeating, the next test sees
    // kRepeatIntervalMs.
    EXPECT_EQ(repeatTimer().interval(), TestSignalPanel::kRepeatDelayMs);
    // -1 after 350 ms, 0 after 125 ms more; the next step changes nothing and ends the repeat
    // while the button is still held.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_panel.Repeating(); }, 3000));
    // From -3 the press sends -2, the repeat -1 and 0; 0 is the top of the range, so exactly three
    // levels were sent.
    EXPECT_EQ(m_levels, (std::vector<int>{-2, -1, 0}));
    EXPECT_EQ(m_panel.LevelDb(), 0);
    QTest::mouseRelease(&m_panel, Qt::LeftButton, {}, raise);

    // At the end of the range a press changes nothing and does not start the repeat.
    QTest::mousePress(&m_panel, Qt::LeftButton, {}, raise);
    // At 0 the press sends no level and starts no repeat, so the count below stays at three.
    EXPECT_FALSE(m_panel.Repeating());
    QTest::mouseRelease(&m_panel, Qt::LeftButton, {}, raise);
    EXPECT_EQ(m_levels.size(), 3u);
}

TEST_F(TestSignalPanelTest, TheRepeatEndsOnReleaseAndWhenTheMouseLeavesThePanel) {
    const QRect arrows = m_panel.ArrowFieldRect();
    const QPoint lower(arrows.left() + 10, arrows.center().y());
    // Both ways of ending the repeat start alike: level -40, signal off, output running.
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "leaving" : "release");
        m_levels.clear();
        m_panel.SetState(-40, false, true);
        QTest::mousePress(&m_panel, Qt::LeftButton, {}, lower);
        // After three steps (-41, -42, -43) the timer has left the first delay and runs at the
        // shorter interval.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_levels.size() >= 3; }, 3000));
        EXPECT_EQ(repeatTimer().interval(), TestSignalPanel::kRepeatIntervalMs);
        if (leave) {
            // A move to x = -5, left of the panel, with the left button still reported as held.
            QMouseEvent away(QEvent::MouseMove, QPointF(-5, lower.y()),
                             m_panel.mapToGlobal(QPointF(-5, lower.y())), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&m_panel, &away);
        } else {
            QTest::mouseRelease(&m_panel, Qt::LeftButton, {}, lower);
        }
        EXPECT_FALSE(m_panel.Repeating());
        const std::size_t steps = m_levels.size();
        // Three intervals would bring further steps if the repeat still ran, so an unchanged count
        // shows it ended.
        QTest::qWait(3 * TestSignalPanel::kRepeatIntervalMs);
        EXPECT_EQ(m_levels.size(), steps);
        for (std::size_t i = 0; i < steps; ++i) {
            // Each step lowers by exactly 1 dB: the i-th level sent is -41 - i.
            EXPECT_EQ(m_levels[i], -41 - static_cast<int>(i));
        }
        if (leave) {
            // In the leaving case the button is still down; releasing it here leaves no press
            // pending for the next pass.
            QTest::mouseRelease(&m_panel, Qt::LeftButton, {}, lower);
        }
    }
}

TEST_F(TestSignalPanelTest, TheBarSetsTheLevelUnderTheMouseAndStepsBesideIt) {
    const QRect bar = m_panel.BarRect();
    const int y = bar.center().y();
    struct Case {
        int before;
        int x;
        int after;
    };
    // The bar spans -80 to 0 dB linearly over its width: at left + width * 3 / 4 the level is -80
    // + 80 * 3 / 4 = -20. A click 5 pixels outside either end steps 1 dB toward that end, and at
    // -80 or 0 a step past the range leaves the level as it was.
    const Case cases[] = {
        {-60, bar.left(), -80},
        {-60, bar.left() + bar.width(), 0},
        {-60, bar.left() + bar.width() / 2, -40},
        {-60, bar.left() + bar.width() * 3 / 4, -20},
        {-60, bar.left() - 5, -61},
        {-60, bar.left() + bar.width() + 5, -59},
        {-80, bar.left() - 5, -80},
        {0, bar.left() + bar.width() + 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.before << " at x " << c.x);
        m_levels.clear();
        m_panel.SetState(c.before, false, true);
        QTest::mouseClick(&m_panel, Qt::LeftButton, {}, QPoint(c.x, y));
        EXPECT_EQ(m_panel.LevelDb(), c.after);
        // A level is sent only when it changes, so the two cases held at the range ends send none.
        EXPECT_EQ(m_levels.size(), c.after == c.before ? 0u : 1u);
    }
}

}  // namespace
}  // namespace dezimo
