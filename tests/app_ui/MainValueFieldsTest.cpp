// The main window's value-field area on a run controller with its level values published as the
// calculator would: the fields show the controller's values at each update, the right column
// takes a quarter of the width but at least 320 pixels, and the commands of the explanation
// window and the display selection reach the fields; the level graph fills the height below them.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/control/CommandCodes.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/RightColumn.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/LogoPanel.h"
#include "display/ui/TSelectDisplay.h"
#include "display/ui/TinfoWindow.h"
#include "tests/app/RunControllerRig.h"

namespace dezimo::test {
namespace {

class MainValueFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.makeReady(140.0);
        area.resize(1400, 800);
        area.show();
        QCoreApplication::processEvents();
    }

    // The calculator's shared values for a steady level, then command 45 as it posts it.
    void publishLevels(double leqDb, double leqKDb) {
        {
            std::lock_guard lock(rig.werte.csWerte);
            rig.werte.LeqMean = meanEnergyOfDb(leqDb);
            rig.werte.LeqProgress = 0.5;
            rig.werte.LeqKMean = meanEnergyOfDb(leqKDb);
            rig.werte.LeqKBlocksDone = 80;
        }
        rig.post(kCmdNewLevels, kNewLevelsWithValues);
        area.LevelsChanged();
    }

    RunControllerRig rig;
    InfoWindowHost info{nullptr, &rig.commands};
    RightColumn* rightColumn = new RightColumn;
    MainValueFields area{
        FieldSources{rig.controller, rig.levels, rig.engine, rig.current, rig.clock, rig.settings.display},
        rig.levels,
        rig.settings,
        info,
        rig.commands,
        rightColumn};
};

TEST_F(MainValueFieldsTest, FieldsShowTheRunControlsValuesAndSplitTheWindow) {
    SetCurrentLang(kLangEnglish);
    rig.start();
    publishLevels(96.2, 100.4);
    ValueFields& fields = area.fields();
    // Default assignment: field 1 the Leq, field 2 the short Leq (no decimals in DIN 15905-5).
    EXPECT_EQ(fields.fieldView(1).mainText, "96");
    EXPECT_EQ(fields.fieldView(1).caption, "LAeq30min (Fixed), Current: 50%");
    EXPECT_EQ(fields.fieldView(1).state, 2);
    EXPECT_EQ(fields.fieldView(2).mainText, "100");
    EXPECT_EQ(fields.fieldView(2).state, 3);

    // 1400 pixels: the right column is a quarter; 1000 pixels: at least 320 (sf 1).
    EXPECT_EQ(fields.pbTop()->width(), 1050);
    EXPECT_EQ(rightColumn->geometry(), QRect(1050, 0, 350, 800));
    area.resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(fields.pbMitte()->width(), 680);
    EXPECT_EQ(rightColumn->x(), 680);
    // The level graph fills the height below the fields, as wide as they are.
    const QWidget& graph = area.graph();
    EXPECT_EQ(graph.y(), fields.pbMitte()->y() + fields.pbMitte()->height());
    EXPECT_EQ(fields.pbTop()->height() + fields.pbMitte()->height() + graph.height(), 700);
    EXPECT_EQ(graph.width(), 680);
    // The logo of the column sits directly above the graph.
    EXPECT_EQ(rightColumn->logo().geometry().bottom() + 1, graph.y());
}

TEST_F(MainValueFieldsTest, ExplanationAndSelectionCommandsReachTheFields) {
    ValueFields& fields = area.fields();
    fields.FieldClick(3, QPoint(100, 100));
    ASSERT_NE(info.current(), nullptr);
    // Command 21 with action 3 ("Anzeige ändern"): the explanation closes, the selection opens.
    EXPECT_TRUE(area.HandleCommand(kCommandInfoWindow, kInfoActionSelectDisplay));
    EXPECT_EQ(info.current(), nullptr);
    ASSERT_NE(fields.selectionDialog(), nullptr);
    EXPECT_EQ(fields.selectionDialog()->GetCurrentId(), 3);
    // Command 322 stores the kind for the field and closes the dialog.
    EXPECT_TRUE(area.HandleCommand(kCommandDisplaySelection, 3 * 65536 + 12));
    EXPECT_EQ(fields.selectionDialog(), nullptr);
    EXPECT_EQ(rig.settings.display.fieldBottomLeft, 12);
    // Other commands, and other actions of the information window, are the main window's.
    EXPECT_FALSE(area.HandleCommand(kCommandInfoWindow, kInfoActionClose));
    EXPECT_FALSE(area.HandleCommand(kCmdNewLevels, kNewLevelsWithValues));

    // At a measurement start the active slots' kinds come into the upper fields.
    fields.ApplyDisplaySelection(1 * 65536 + 16);
    fields.ApplyDisplaySelection(2 * 65536 + 12);
    TDZPreset regulation = dinPreset();
    area.AssignDisplayFields(regulation);
    EXPECT_EQ(fields.model().Assignment(), (std::array<int, 4>{2, 1, 12, 4}));
    EXPECT_EQ(rig.settings.display.fieldTop, 2);
}

}  // namespace
}  // namespace dezimo::test
