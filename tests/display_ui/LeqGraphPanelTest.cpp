// The level graph as a widget: redrawing only for a new record or a changed view, the cursor
// click, the slider bar's knob and double click, and the graph menu's range, upper limit, curve
// and view items with the records and settings they change.

#include <QMenu>
#include <QTest>

#include "GuiTestSupport.h"
#include "common/Clock.h"
#include "data/TDaten.h"
#include "display/DisplayScale.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

const TDateTime kStart = encodeDateTime({2026, 12, 13, 22, 0, 0, 0});

// The action of the given caption in a menu, or in its submenu of the caption `submenu`.
QAction* findAction(const QMenu* menu, const QString& caption, const QString& submenu = {}) {
    for (QAction* action : menu->actions()) {
        if (submenu.isEmpty() && action->text() == caption) {
            return action;
        }
        if (!submenu.isEmpty() && action->menu() != nullptr && action->text() == submenu) {
            return findAction(action->menu(), caption);
        }
    }
    return nullptr;
}

class LeqGraphPanelTest : public GuiTest {
protected:
    LeqGraphPanelTest() : shown(clock), current(clock), panel(settings) {
        for (TDaten* record : {&shown, &current}) {
            record->SetGraGap(140);
            record->SetGraRange(80);
            record->SetDrawInterval(1);
            record->SetLEQDauer(300);  // 5-minute fixed grid
        }
        panel.resize(900, 400);
        panel.show();
        panel.SetRecords(&shown, &current);
        panel.SetMeasuring(true);
    }

    void addRecords(int count) {
        for (int i = 0; i < count; ++i) {
            TSaveIT6 r;
            r.id = shown.GetWerteAnzahl() + 1;
            r.TimeStamp = kStart + r.id * kOneSecond;
            r.leq = 90.0;
            r.LeqK = 95.0;
            r.Peak = 120.0;
            shown.AddWert(r);
        }
    }

    int margin() const { return ScaledPx(16.0, ScreenScale(&panel)); }
    QMenu* menu() { return panel.OpenGraphMenu(QPoint(0, 0)); }
    void choose(const QString& caption, const QString& submenu = {}) {
        QMenu* m = menu();
        QAction* action = findAction(m, caption, submenu);
        ASSERT_NE(action, nullptr) << caption.toStdString();
        action->trigger();
        m->close();
    }

    VirtualClock clock;
    TDaten shown;
    TDaten current;
    GraphSettings settings;
    LeqGraphPanel panel;
};

TEST_F(LeqGraphPanelTest, RedrawsOnlyForANewRecordOrAChangedView) {
    addRecords(2000);
    EXPECT_TRUE(panel.Redraw());
    EXPECT_FALSE(panel.Redraw());  // the timer's commands while nothing changed
    addRecords(1);
    EXPECT_TRUE(panel.Redraw());
    EXPECT_EQ(panel.hDraw().GetGraphStatus().showEnd, 2001);
    EXPECT_FALSE(panel.Redraw());
    panel.hDraw().SetAntPos(10);
    panel.Invalidate();
    EXPECT_EQ(panel.hDraw().GetGraphStatus().showStart, 10);
    EXPECT_FALSE(panel.Redraw());
}

TEST_F(LeqGraphPanelTest, AClickSetsTheCursorToTheRecordUnderIt) {
    addRecords(200);
    panel.Redraw();
    const int left = panel.hDraw().GetTraceLeftStart();
    QTest::mouseClick(panel.graphArea(), Qt::LeftButton, {}, QPoint(margin() + left + 50, 100));
    EXPECT_NEAR(panel.cursorTime(), shown.GetWert(50).TimeStamp, 1e-9);
    EXPECT_EQ(panel.hDraw().GetXPos(panel.cursorTime()), left + 50);
}

TEST_F(LeqGraphPanelTest, DraggingTheKnobChoosesTheSectionAndADoubleClickFollowsAgain) {
    addRecords(3000);
    panel.Redraw();
    QWidget* bar = panel.sliderBar();
    const GraphStatus before = panel.hDraw().GetGraphStatus();
    ASSERT_EQ(before.status, GraphMode::Follow);
    const SliderGeometry g = LayOutSlider(before, margin(), bar->height());
    const int shown = before.showEnd - before.showStart;

    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(g.shownEnd, g.trackY));
    const int half = g.trackStart + (g.trackEnd - g.trackStart) / 2;
    QTest::mouseMove(bar, QPoint(half, g.trackY));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(half, g.trackY));
    EXPECT_NEAR(panel.hDraw().GetAntPos(), 1500 - shown, 6);
    const GraphStatus after = panel.hDraw().GetGraphStatus();
    EXPECT_EQ(after.status, GraphMode::Section);
    EXPECT_EQ(after.showStart, panel.hDraw().GetAntPos());

    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(half, g.trackY));
    EXPECT_EQ(panel.hDraw().GetAntPos(), kAnchorFollow);
    EXPECT_EQ(panel.hDraw().GetGraphStatus().showEnd, 3000);
}

TEST_F(LeqGraphPanelTest, RangeAndUpperLimitChoicesFollowTheirRules) {
    addRecords(10);
    current.SetGraRange(0);
    shown.SetGraRange(0);
    panel.Invalidate();
    EXPECT_EQ(shown.GetGraRange(), 80);  // drawn as 80 dB and kept so

    const QString ranges = UiText(kTextGraphRange);
    const QString tops = UiText(kTextGraphTop);
    choose(QStringLiteral("60 dB"), ranges);
    EXPECT_EQ(shown.GetGraRange(), 60);
    EXPECT_EQ(current.GetGraRange(), 60);

    // Upper limit 80 dB, then the 100 dB range is disabled and choosing it changes nothing.
    choose(QStringLiteral("80 dB"), tops);
    EXPECT_EQ(current.GetGraGap(), 80);
    EXPECT_EQ(shown.GetGraGap(), 80);
    QAction* range100 = findAction(menu(), QStringLiteral("100 dB"), ranges);
    ASSERT_NE(range100, nullptr);
    EXPECT_FALSE(range100->isEnabled());
    range100->trigger();
    EXPECT_EQ(shown.GetGraRange(), 60);
}

TEST_F(LeqGraphPanelTest, CurveAndViewItems) {
    addRecords(10);
    panel.Redraw();
    // The curve items carry the record's labels; a toggle goes to the settings and the records.
    const QString curves = UiText(kTextGraphTraces);
    choose(QString::fromStdString(shown.GetPeakLabel()), curves);
    EXPECT_FALSE(settings.drawPeak);
    bool leq = false, leqShort = false, peak = true;
    current.GetFlags(leq, leqShort, peak);
    EXPECT_FALSE(peak);
    choose(QStringLiteral("Leq Prozent"), curves);
    EXPECT_TRUE(settings.drawLeqP);
    choose(UiText(kTextSolidRangeMarker));
    EXPECT_TRUE(settings.drawMark);
    choose(UiText(kTextLineThick), UiText(kTextGraphLineWidth));
    EXPECT_EQ(settings.lineWidth, 4);

    // Block view only while a fixed-grid measurement runs; going to the start leaves it.
    choose(UiText(kTextGraphBlock));
    EXPECT_TRUE(panel.hDraw().GetBlock());
    EXPECT_EQ(panel.hDraw().GetGraphStatus().status, GraphMode::Block);
    EXPECT_FALSE(findAction(menu(), UiText(kTextGraphAutoScroll))->isChecked());
    choose(UiText(kTextGraphStart));
    EXPECT_FALSE(panel.hDraw().GetBlock());
    EXPECT_EQ(panel.hDraw().GetAntPos(), 0);
    choose(UiText(kTextGraphAutoScroll));
    EXPECT_EQ(panel.hDraw().GetAntPos(), kAnchorFollow);

    panel.SetMeasuring(false);
    EXPECT_FALSE(findAction(menu(), UiText(kTextGraphBlock))->isEnabled());
}

}  // namespace
}  // namespace dezimo
