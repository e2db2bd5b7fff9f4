// The round check box: its four states under clicks and setters, and clicks on a shared paint
// area.

#include <QSignalSpy>
#include <QTest>

#include "GuiTestSupport.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/TSelBox.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// Adds nothing to GuiTest; the box widgets need the application it sets up.
class SelBoxTest : public GuiTest {};

// A new box starts in kClearEnabled, visible and not ticked.
TEST_F(SelBoxTest, StartsEnabledVisibleAndNotTicked) {
    TSelBox box;
    EXPECT_EQ(box.GetState(), TSelBox::kClearEnabled);
    EXPECT_TRUE(box.GetIsVisible());
    EXPECT_FALSE(box.GetIsSelected());
    EXPECT_TRUE(box.GetIsEnabled());
}

TEST_F(SelBoxTest, OperationsFromEachState) {
    enum class Op { Click, Select, Clear, Enable, Disable };
    struct Case {
        int from;
        Op op;
        int to;
        bool changed;
    };
    // Clicks on a disabled box change nothing, selecting an already ticked box reports no change,
    // and disabling keeps the tick.
    const Case cases[] = {
        {TSelBox::kClearEnabled, Op::Click, TSelBox::kTickedEnabled, true},
        {TSelBox::kTickedEnabled, Op::Click, TSelBox::kClearEnabled, true},
        {TSelBox::kTickedDisabled, Op::Click, TSelBox::kTickedDisabled, false},
        {TSelBox::kClearDisabled, Op::Click, TSelBox::kClearDisabled, false},
        {TSelBox::kClearEnabled, Op::Select, TSelBox::kTickedEnabled, true},
        {TSelBox::kTickedEnabled, Op::Select, TSelBox::kTickedEnabled, false},
        {TSelBox::kClearDisabled, Op::Select, TSelBox::kClearDisabled, false},  // ignored while disabled
        {TSelBox::kTickedDisabled, Op::Clear, TSelBox::kTickedDisabled, false},
        {TSelBox::kTickedEnabled, Op::Disable, TSelBox::kTickedDisabled, true},  // keeps the tick
        {TSelBox::kTickedDisabled, Op::Enable, TSelBox::kTickedEnabled, true},
        {TSelBox::kClearDisabled, Op::Enable, TSelBox::kClearEnabled, true},
        {TSelBox::kClearEnabled, Op::Enable, TSelBox::kClearEnabled, false},
    };
    for (const Case& c : cases) {
        TSelBox box;
        // The first argument is true for the ticked states and the second for the enabled states,
        // so this sets up each starting state from its constant.
        box.SetStatus(c.from == TSelBox::kTickedEnabled || c.from == TSelBox::kTickedDisabled,
                      c.from == TSelBox::kTickedEnabled || c.from == TSelBox::kClearEnabled);
        ASSERT_EQ(box.GetState(), c.from);
        // Each operation returns whether it changed the state, and the test checks that against
        // the table.
        bool changed = false;
        switch (c.op) {
            case Op::Click:
                changed = box.DoClick();
                break;
            case Op::Select:
                changed = box.SetSelected(true);
                break;
            case Op::Clear:
                changed = box.SetSelected(false);
                break;
            case Op::Enable:
                changed = box.SetEnable(true);
                break;
            case Op::Disable:
                changed = box.SetEnable(false);
                break;
        }
        EXPECT_EQ(box.GetState(), c.to) << "from " << c.from << " op " << static_cast<int>(c.op);
        EXPECT_EQ(changed, c.changed) << "from " << c.from << " op " << static_cast<int>(c.op);
        // Selection follows the tick alone, whether or not the box is enabled.
        EXPECT_EQ(box.GetIsSelected(), c.to == TSelBox::kTickedEnabled || c.to == TSelBox::kTickedDisabled);
    }
}

TEST_F(SelBoxTest, EnablingWorksOnlyWhileVisible) {
    TSelBox box;
    // SetVisible reports true only when the visibility actually changes, so the second call
    // returns false.
    EXPECT_TRUE(box.SetVisible(false));
    EXPECT_FALSE(box.SetVisible(false));
    // While hidden, SetEnable is ignored: it returns false and the box stays enabled.
    EXPECT_FALSE(box.SetEnable(false));
    EXPECT_TRUE(box.GetIsEnabled());
    box.SetVisible(true);
    EXPECT_TRUE(box.SetEnable(false));
    EXPECT_FALSE(box.GetIsEnabled());
}

TEST_F(SelBoxTest, LabelSettersReportChanges) {
    TSelBox box;
    EXPECT_TRUE(box.SetLabel(QStringLiteral("Bold values")));
    EXPECT_FALSE(box.SetLabel(QStringLiteral("Bold values")));
    // The numeric overload takes a text id, so the label becomes UiText(1186).
    box.SetLabel(1186);
    EXPECT_EQ(box.GetLabel(), UiText(1186));
    // The width grows with the label's length and with the scale factor passed in.
    EXPECT_GT(box.GetWidth(QStringLiteral("Longer label text"), 1.0),
              box.GetWidth(QStringLiteral("Short"), 1.0));
    EXPECT_GT(box.GetWidth(QStringLiteral("Short"), 2.0), box.GetWidth(QStringLiteral("Short"), 1.0));
}

TEST_F(SelBoxTest, ClicksOnASharedPaintAreaToggleTheirRow) {
    // Four rows at scale 1.0; at 120 px high each row is 30 px, matching clickRow below.
    SelBoxPanel panel(4, 1.0);
    panel.resize(300, 120);
    // Row 2 is ticked but disabled, so clicks on it must emit nothing.
    panel.box(2).SetStatus(true, false);
    // Each toggled signal carries the row index and its new ticked state.
    QSignalSpy toggled(&panel, &SelBoxPanel::toggled);
    const auto clickRow = [&](int row) {
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, row * 30 + 15));
    };
    clickRow(1);
    clickRow(1);
    clickRow(3);
    clickRow(2);  // disabled: nothing
    // Three signals: row 1 ticked, row 1 cleared, row 3 ticked; the disabled row 2 added none.
    ASSERT_EQ(toggled.count(), 3);
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(toggled.at(0).at(1).toBool());
    EXPECT_FALSE(toggled.at(1).at(1).toBool());
    EXPECT_EQ(toggled.at(2).at(0).toInt(), 3);
    EXPECT_FALSE(panel.box(1).GetIsSelected());
    EXPECT_TRUE(panel.box(3).GetIsSelected());
    EXPECT_TRUE(panel.box(2).GetIsSelected());
    // y 119 lies in the last row (119 / 30 = 3); y 120 is past the panel's 120 px height, so no
    // row.
    EXPECT_EQ(panel.rowAt(QPoint(5, 119)), 3);
    EXPECT_EQ(panel.rowAt(QPoint(5, 120)), -1);
}

TEST_F(SelBoxTest, PaintShowsTheTickInTheAccentColour) {
    SelBoxPanel panel(2, 1.0);
    panel.resize(200, 40);
    panel.box(0).SetStatus(true, true);
    const QImage image = panel.grab().toImage();
    // Circle centre: inset 1 + radius 7 from the left, row centre.
    EXPECT_EQ(image.pixelColor(8, 10), ToColor(kDarkPalette.accent));
    // Box 1 is not ticked, so its circle centre shows the check fill instead of the accent.
    EXPECT_EQ(image.pixelColor(8, 30), ToColor(kDarkPalette.checkFill));
    // Far right of a row, beyond circle and label, only the background is drawn.
    EXPECT_EQ(image.pixelColor(190, 30), ToColor(kDarkPalette.background));

    // A hidden box draws nothing, so its circle centre turns to plain background.
    panel.box(1).SetVisible(false);
    const QImage hidden = panel.grab().toImage();
    EXPECT_EQ(hidden.pixelColor(8, 30), ToColor(kDarkPalette.background));
}

}  // namespace
}  // namespace dezimo
