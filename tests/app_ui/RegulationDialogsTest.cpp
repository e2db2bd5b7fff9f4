// The preset editor and the basic settings dialog, offscreen: the editor's controls written into
// the user preset (a table of controls and fields), how it shows a stored preset, its rules as the
// user meets them (warning below limit, the linked short Leq, one monitored slot, no end window
// with a function test), its value menu, and a file saved and loaded again; the basic settings'
// rules and values. Screenshots of both in both languages and layouts into $DEZIMO_SHOT_DIR.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/ui/TGrundeinstellung.h"
#include "app/ui/TOptionenMessung.h"
#include "common/Clock.h"
#include "common/UserInterfacePort.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/SelBoxPanel.h"
#include "regulation/PresetCheck.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/TemporaryHome.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::saveShot;
using test::TemporaryHome;

// The virtual clock starts at this fixed instant, and lastModDate is compared against it rather
// than against real time.
constexpr std::int64_t kNoonUtcMs = 1781352000000;  // 2026-06-13 12:00 UTC

template <typename W>
W* child(QWidget& parent, const char* name) {
    // A missing name is reported as a non-fatal failure that names the object, and the pointer is
    // still returned to the caller.
    W* found = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A click on one row of a panel of round check boxes.
void clickRow(SelBoxPanel* panel, int row) {
    // The click lands in the middle of the row's band. With 4 rows and a height of 200, row 1
    // gives y = 3*200/8 = 75, the centre of the band from 50 to 100; x is a quarter of the width,
    // left of centre.
    const int y = (2 * row + 1) * panel->height() / (2 * panel->rowCount());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 4, y));
}

bool ticked(QWidget& dialog, const char* panel, int row) {
    return child<SelBoxPanel>(dialog, panel)->box(row).GetIsSelected();
}

bool enabled(QWidget& dialog, const char* panel, int row) {
    return child<SelBoxPanel>(dialog, panel)->box(row).GetIsEnabled();
}

void selectEntry(QWidget& dialog, const char* list, int value) {
    QComboBox* combo = child<QComboBox>(dialog, list);
    // The entry is looked up by its item data, not by its position. A value with no entry gives
    // findData -1, and setCurrentIndex(-1) clears the selection.
    combo->setCurrentIndex(combo->findData(value));
}

// Answers the next file dialog with `file` from the event loop it runs in, as soon as it shows.
// The name is typed into its file name field: selecting it would wait for the dialog's
// background listing of the folder, which may not have arrived yet.
void answerFileDialog(const QString& file) {
    // The timer has no parent, so it outlives this function. Every 20 ms it scans the top-level
    // widgets from whatever event loop is running, including the modal loop of the file dialog
    // opened by the following click. It deletes itself with deleteLater once it has answered.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, file] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // "fileNameEdit" is the object name of the name field in Qt's own (non-native) file
            // dialog. Without that field, or while the dialog is still hidden, the timer keeps
            // polling.
            auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (name != nullptr && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                name->setText(file);
                // accept is called through the meta-object system, so it runs like a press of the
                // dialog's accept button.
                QMetaObject::invokeMethod(dialog, "accept");
                return;
            }
        }
    });
    poll->start(20);
}

class PresetEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // German is set for each test because the tests compare shown texts such as "5 Minuten,
        // gleitend" and "Halle/Nord".
        SetCurrentLang(kLangGerman);
        // The preset folder must exist, since the save test writes its file into it and then
        // expects the list scan to find it.
        std::filesystem::create_directories(presets.GetPresetDir());
    }

    // The editor on a user preset (the built-in values unless given).
    std::unique_ptr<TOptionenMessung> open(const TDZPreset& user = dinPreset()) {
        // The preset is stored as the user preset before the editor is built, so the editor fills
        // its controls from it.
        presets.SetPreset(kPresetUser, user);
        auto editor = std::make_unique<TOptionenMessung>(nullptr, presets, ui, clock);
        editor->show();
        return editor;
    }
    // This reads back from the handler on every call, so it shows what the editor has written so
    // far, not a copy taken at opening.
    TDZPreset user() const { return presets.GetPreset(kPresetUser); }

    TemporaryHome home;
    VirtualClock clock{kNoonUtcMs, 0};
    TDZPresetHandler presets{home.root() / "Presets", home.root() / "DZ_PRESETS", "D3z!m"};
    ScriptedUserInterface ui;
};

TEST_F(PresetEditorTest, EveryControlWritesItsFieldIntoTheUserPresetAtOnce) {
    // Unlinking makes the short Leq controls editable. With the function test off, "no end window"
    // (row 3) can be ticked and "function test after" (row 2) turns it on.
    TDZPreset unlinked = dinPreset();
    unlinked.linkLeqK = false;
    unlinked.offCheck = false;
    const struct Case {
        const char* name;
        std::function<void(TOptionenMessung&)> change;
        std::function<bool(const TDZPreset&)> stored;
    } cases[] = {
        {"Leq of the whole measurement", [](auto& d) { selectEntry(d, "cbLEQTime", -2); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeq].Dauer == -2; }},
        {"Leq 5 minutes moving", [](auto& d) { selectEntry(d, "cbLEQTime", -300); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeq].Dauer == -300; }},
        {"Leq C-weighted", [](auto& d) { selectEntry(d, "cbLEQFilter", kFilterC); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeq].Filter == kFilterC; }},
        {"short Leq 10 minutes", [](auto& d) { selectEntry(d, "cbLeq10", 600); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeqK].Dauer == 600; }},
        {"short Leq unweighted", [](auto& d) { selectEntry(d, "cbLeqKFilter", kFilterZ); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeqK].Filter == kFilterZ; }},
        {"peak A-weighted", [](auto& d) { selectEntry(d, "cbPeakMode", kFilterA); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Filter == kFilterA; }},
        {"Peak (42us/1.5s)",
         [](auto& d) {
             // The preset already shows Peak, so index 0 alone would be no change. Moving to index
             // 2 and back makes the Peak selection an actual change.
             child<QComboBox>(d, "cbMittelung")->setCurrentIndex(2);  // the preset's own entry is "Peak"
             child<QComboBox>(d, "cbMittelung")->setCurrentIndex(0);
         },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Dauer == 2; }},
        {"Impuls (35ms/1.5s)", [](auto& d) { child<QComboBox>(d, "cbMittelung")->setCurrentIndex(1); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Dauer == 1680; }},
        {"Fast", [](auto& d) { child<QComboBox>(d, "cbMittelung")->setCurrentIndex(2); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Dauer == 6000; }},
        {"Slow", [](auto& d) { child<QComboBox>(d, "cbMittelung")->setCurrentIndex(3); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Dauer == 48000; }},
        {"Leq warning", [](auto& d) { child<QSpinBox>(d, "seAGelb")->setValue(90); },
         [](const TDZPreset& p) {
             // Raising only the warning level to 90 leaves the limit at the built-in 99.
             return p.messungen[kSlotLeq].Gelb == 90 && p.messungen[kSlotLeq].Rot == 99;
         }},
        {"Leq limit", [](auto& d) { child<QSpinBox>(d, "seARot")->setValue(105); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeq].Rot == 105; }},
        {"short Leq warning", [](auto& d) { child<QSpinBox>(d, "seKGelb")->setValue(80); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeqK].Gelb == 80; }},
        {"short Leq limit", [](auto& d) { child<QSpinBox>(d, "seKRot")->setValue(100); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeqK].Rot == 100; }},
        {"peak warning", [](auto& d) { child<QSpinBox>(d, "seCGelb")->setValue(125); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Gelb == 125; }},
        {"peak limit", [](auto& d) { child<QSpinBox>(d, "seCrot")->setValue(137); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Rot == 137; }},
        {"short Leq monitored", [](auto& d) { clickRow(child<SelBoxPanel>(d, "status2"), 0); },
         [](const TDZPreset& p) { return p.messungen[kSlotLeqK].Status == kStatusMonitored; }},
        {"peak for information", [](auto& d) { clickRow(child<SelBoxPanel>(d, "status3"), 1); },
         [](const TDZPreset& p) { return p.messungen[kSlotPeak].Status == kStatusInformation; }},
        {"link", [](auto& d) { clickRow(child<SelBoxPanel>(d, "cbLinkLeqK"), 0); },
         [](const TDZPreset& p) { return p.linkLeqK && p.messungen[kSlotLeqK].Rot == 99; }},
        {"calibration expires", [](auto& d) { clickRow(child<SelBoxPanel>(d, "pbOptionen"), 0); },
         [](const TDZPreset& p) { return !p.kalAb; }},
        {"headroom", [](auto& d) { clickRow(child<SelBoxPanel>(d, "pbOptionen"), 1); },
         [](const TDZPreset& p) { return !p.checkH; }},
        {"function test after", [](auto& d) { clickRow(child<SelBoxPanel>(d, "pbOptionen"), 2); },
         [](const TDZPreset& p) { return p.offCheck; }},
        {"no end window", [](auto& d) { clickRow(child<SelBoxPanel>(d, "pbOptionen"), 3); },
         [](const TDZPreset& p) { return p.endDirect; }},
        {"preview colour", [](auto& d) { clickRow(child<SelBoxPanel>(d, "pbOptionen"), 4); },
         [](const TDZPreset& p) { return p.leqColorMode == 2; }},
        {"two decimals", [](auto& d) { selectEntry(d, "cbNKS", 2); },
         [](const TDZPreset& p) { return p.naKoS == 2; }},
        {"name", [](auto& d) { QTest::keyClicks(child<QLineEdit>(d, "edInfo"), QStringLiteral(" Halle")); },
         [](const TDZPreset& p) {
             // The typed text is appended to the built-in name, and both language info texts
             // follow the name.
             return p.vor == "Deutschland (DIN15905-5) Halle" && p.InfoD == p.vor && p.InfoE == p.vor;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh editor on the same unlinked preset, so no case sees another's
        // change.
        auto editor = open(unlinked);
        ASSERT_EQ(user(), unlinked);  // filling writes nothing
        // The clock moves one minute before the change, so the lastModDate checked below must be
        // the stamp the change wrote, equal to the clock's present time.
        clock.advanceMs(60000);
        c.change(*editor);
        const TDZPreset stored = user();
        EXPECT_TRUE(c.stored(stored));
        // The edited preset the editor holds must agree with what was stored in the handler.
        EXPECT_TRUE(c.stored(editor->edited()));
        EXPECT_DOUBLE_EQ(stored.lastModDate, clock.NowCorrected());
        // Every single change must also leave a preset that passes the preset check.
        EXPECT_TRUE(checkPreset(stored)) << checkPreset(stored).error();
    }
}

TEST_F(PresetEditorTest, ShowsAStoredPresetAsItWillMeasure) {
    TDZPreset whole = dinPreset();
    whole.messungen[kSlotLeq].Dauer = -2;
    auto editor = open(whole);
    EXPECT_EQ(child<QComboBox>(*editor, "cbLEQTime")->currentText(),
              QString::fromStdString(GetText(kTextLeqWholeMeasurement)));
    EXPECT_EQ(child<QComboBox>(*editor, "cbMittelung")->currentText(), QStringLiteral("Peak   (42us/1.5s)"));
    // The Leq duration list shows up to 15 entries without scrolling.
    EXPECT_EQ(child<QComboBox>(*editor, "cbLEQTime")->maxVisibleItems(), 15);

    TDZPreset oldPosition = dinPreset();
    // A duration of 3 is read as a position in an older list, which stands for 5 minutes moving
    // (-300).
    oldPosition.messungen[kSlotLeq].Dauer = 3;  // position 3 of an older list
    oldPosition.messungen[kSlotLeq].Gelb = 94.6;
    editor->InitUserPreset(oldPosition);
    EXPECT_EQ(child<QComboBox>(*editor, "cbLEQTime")->currentText(), QStringLiteral("5 Minuten, gleitend"));
    EXPECT_EQ(editor->GetLeqTime(), -300);
    // The spin box shows whole dB, 94.6 as 95; after OK the stored value is still 94.6.
    EXPECT_EQ(child<QSpinBox>(*editor, "seAGelb")->value(), 95);  // whole dB
    editor->SetLeqTime(1);
    // SetLeqTime also takes a list position: position 1 reads back as 3600 s.
    EXPECT_EQ(editor->GetLeqTime(), 3600);
    // OK stores what was shown: the old position becomes the duration it stood for.
    editor->accept();
    // OK stores -300, the entry still shown in the combo box, not the 3600 read back after
    // SetLeqTime.
    EXPECT_EQ(user().messungen[kSlotLeq].Dauer, -300);
    EXPECT_DOUBLE_EQ(user().messungen[kSlotLeq].Gelb, 94.6);
    // The built-in preset has all three of these options on.
    EXPECT_TRUE(editor->IsKalStart() && editor->IsMaxHeadroom() && editor->IsKalEnde());
}

TEST_F(PresetEditorTest, RulesActAsTheUserEdits) {
    auto editor = open();  // linked, Leq 95/99 monitored, short Leq information, peak monitored
    QSpinBox* leqWarning = child<QSpinBox>(*editor, "seAGelb");
    QSpinBox* leqLimit = child<QSpinBox>(*editor, "seARot");

    // A warning level at the limit raises the limit.
    leqWarning->setValue(100);
    // A warning of 100 against a limit of 99 pushes the limit to 101. The reverse case below, a
    // limit of 90, pulls the warning down to 89, so the two stay one dB apart.
    EXPECT_EQ(leqLimit->value(), 101);
    EXPECT_EQ(user().messungen[kSlotLeq].Rot, 101);
    leqLimit->setValue(90);
    EXPECT_EQ(leqWarning->value(), 89);
    EXPECT_EQ(leqWarning->maximum(), 169);
    EXPECT_EQ(leqLimit->minimum(), 31);

    // Linked: the short Leq follows and cannot be edited.
    for (const char* name : {"seKGelb", "seKRot", "cbLeqKFilter"}) {
        EXPECT_FALSE(child<QWidget>(*editor, name)->isEnabled()) << name;
    }
    leqLimit->setValue(104);
    // While linked, each change to the Leq limit is copied into the short Leq's limit at once.
    EXPECT_EQ(child<QSpinBox>(*editor, "seKRot")->value(), 104);
    EXPECT_EQ(user().messungen[kSlotLeqK].Rot, 104);
    // Row 0 of the link panel unticks the link. After that the short Leq keeps 104 when the Leq
    // limit becomes 110.
    clickRow(child<SelBoxPanel>(*editor, "cbLinkLeqK"), 0);
    EXPECT_TRUE(child<QWidget>(*editor, "seKRot")->isEnabled());
    leqLimit->setValue(110);
    EXPECT_EQ(user().messungen[kSlotLeqK].Rot, 104);

    // The only monitored slot stays monitored.
    clickRow(child<SelBoxPanel>(*editor, "status3"), 0);  // peak off
    EXPECT_EQ(user().messungen[kSlotPeak].Status, kStatusOff);
    // The Leq is now the only monitored slot, so a click on its ticked row is refused and the row
    // stays ticked.
    clickRow(child<SelBoxPanel>(*editor, "status1"), 0);  // the Leq: the last monitored
    EXPECT_TRUE(ticked(*editor, "status1", 0));
    EXPECT_EQ(user().messungen[kSlotLeq].Status, kStatusMonitored);
    // Row 1 is the information row; clicking the short Leq's ticked information row leaves the
    // slot off with neither row ticked.
    clickRow(child<SelBoxPanel>(*editor, "status2"), 1);  // short Leq: information off
    EXPECT_EQ(user().messungen[kSlotLeqK].Status, kStatusOff);
    EXPECT_FALSE(ticked(*editor, "status2", 0) || ticked(*editor, "status2", 1));

    // The function test after the measurement takes "no end window" away.
    EXPECT_FALSE(enabled(*editor, "pbOptionen", 3));  // the built-in preset tests afterwards
    // Row 2 turns the function test off, which enables row 3 so it can be ticked.
    clickRow(child<SelBoxPanel>(*editor, "pbOptionen"), 2);
    clickRow(child<SelBoxPanel>(*editor, "pbOptionen"), 3);
    EXPECT_TRUE(ticked(*editor, "pbOptionen", 3));
    EXPECT_TRUE(user().endDirect);
    // Turning the function test back on unticks and disables row 3 and also clears endDirect in
    // the stored preset.
    clickRow(child<SelBoxPanel>(*editor, "pbOptionen"), 2);
    EXPECT_FALSE(ticked(*editor, "pbOptionen", 3));
    EXPECT_FALSE(enabled(*editor, "pbOptionen", 3));
    EXPECT_FALSE(user().endDirect);
}

TEST_F(PresetEditorTest, TheValueMenuSetsTheFieldItWasOpenedOn) {
    auto editor = open();
    QSpinBox* peakLimit = child<QSpinBox>(*editor, "seCrot");
    // The signal is emitted directly instead of simulating a right-click, so the menu opens for
    // this spin box.
    emit peakLimit->customContextMenuRequested(QPoint(2, 2));
    QMenu* menu = child<QMenu>(*editor, "pmWerte");
    ASSERT_TRUE(menu->isVisible());
    QStringList values;
    for (QAction* action : menu->actions()) {
        values << action->text();
    }
    EXPECT_EQ(values, (QStringList{GetText(kTextLimitSingular).c_str(), "90", "95", "99", "100", "110", "120",
                                   "130", "135"}));
    // The menu's entry 0 is the heading, so index 5 is 110 (90, 95, 99, 100, then 110).
    menu->actions().at(5)->trigger();  // 110
    menu->hide();
    EXPECT_EQ(peakLimit->value(), 110);
    EXPECT_EQ(user().messungen[kSlotPeak].Rot, 110);
    // Lowering the limit to 110 pulls the warning to 109, one below it.
    EXPECT_EQ(user().messungen[kSlotPeak].Gelb, 109);  // the warning level stays below
}

TEST_F(PresetEditorTest, SavesAUserPresetFileAndLoadsItBack) {
    auto editor = open();
    child<QSpinBox>(*editor, "seARot")->setValue(102);
    QLineEdit* name = child<QLineEdit>(*editor, "edInfo");
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Halle/Nord"));
    // Return in the name field does not close the dialog, so the save and load below still reach
    // the open editor.
    QTest::keyClick(name, Qt::Key_Return);  // swallowed: the editor stays open
    EXPECT_TRUE(editor->isVisible());

    const std::filesystem::path file = presets.GetPresetDir() / "Halle_Nord.dup";
    // The answer is armed before the click, because the click does not return until the modal file
    // dialog has closed.
    answerFileDialog(QString::fromStdString(file.string()));
    QTest::mouseClick(child<QWidget>(*editor, "pbSave"), Qt::LeftButton);
    ASSERT_TRUE(std::filesystem::exists(file));
    // The stored file name is the bare name, while the preset's name keeps its slash, as the list
    // text below shows.
    EXPECT_EQ(user().fn, "Halle_Nord.dup");
    // A count of exactly 1 shows that the folder was scanned again after the save and found only
    // this file.
    ASSERT_EQ(presets.GetPresetCount(), 1);  // the list was scanned again
    EXPECT_EQ(presets.GetPresetText(0, kLangGerman), "Halle/Nord");

    // The limit is changed to 120 first, so reading 102 afterwards proves the load replaced it.
    child<QSpinBox>(*editor, "seARot")->setValue(120);
    answerFileDialog(QString::fromStdString(file.string()));
    QTest::mouseClick(child<QWidget>(*editor, "pbLoad"), Qt::LeftButton);
    EXPECT_EQ(child<QSpinBox>(*editor, "seARot")->value(), 102);
    EXPECT_EQ(user().messungen[kSlotLeq].Rot, 102);

    // A file that is no preset changes nothing and says so.
    const std::filesystem::path broken = presets.GetPresetDir() / "broken.dup";
    // The file has a section but is no valid preset. Loading it must lead to exactly one message
    // that names the file and must leave the limit at 102.
    test::writeFile(broken, "[Messung 1]\nDauer=0\n");
    answerFileDialog(QString::fromStdString(broken.string()));
    QTest::mouseClick(child<QWidget>(*editor, "pbLoad"), Qt::LeftButton);
    ASSERT_EQ(ui.asked().size(), 1U);
    EXPECT_NE(ui.asked().front().text.find("broken.dup"), std::string::npos);
    EXPECT_EQ(user().messungen[kSlotLeq].Rot, 102);
}

TEST_F(PresetEditorTest, Screenshots) {
    // Each layout-and-language pair gets its own editor and shot. The editor must fit in 1366 x
    // 768 after adjustSize.
    for (const int layout : {kLayoutSunny, kLayoutDark}) {
        SetDisplayColors(layout, true);
        for (const int lang : {kLangGerman, kLangEnglish}) {
            SetCurrentLang(lang);
            auto editor = open();
            editor->adjustSize();
            EXPECT_LE(editor->height(), 768);
            EXPECT_LE(editor->width(), 1366);
            saveShot(*editor, std::string("preset-editor") + (lang == kLangGerman ? "-de" : "-en") +
                                  (layout == kLayoutSunny ? "-sunny" : "-dark"));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Basic settings

BasicSettingsValues shownValues(const BasicSettingsValues& values) {
    // The dialog is never shown; SetValues followed by Values is a plain round trip through its
    // controls.
    TGrundeinstellung dialog(nullptr);
    dialog.SetValues(values);
    return dialog.Values();
}

TEST(BasicSettingsDialog, ShowsAndReturnsEveryValue) {
    SetCurrentLang(kLangGerman);
    // The initialisers are positional, so their order follows the field order of
    // BasicSettingsValues; {} is the default set.
    const BasicSettingsValues cases[] = {
        {},
        {2, 1, false, true, 1, false, 12, false, false, 3, true},
        {2, 3, true, true, 0, true, 360, true, true, 133, false},
        {1, 1, true, false, 2, false, 1, true, true, 1, true},
    };
    for (const BasicSettingsValues& v : cases) {
        EXPECT_EQ(shownValues(v), v);
    }
    BasicSettingsValues outOfRange;
    outOfRange.kalIntervall = 500;
    outOfRange.offIntervall = 0;
    const BasicSettingsValues shown = shownValues(outOfRange);
    // Out-of-range values are clamped into the controls' range: 500 becomes 360 and 0 becomes 1.
    EXPECT_EQ(shown.kalIntervall, 360);
    EXPECT_EQ(shown.offIntervall, 1);
}

TEST(BasicSettingsDialog, ChoicesFollowTheirRules) {
    SetCurrentLang(kLangGerman);
    TGrundeinstellung dialog(nullptr);
    BasicSettingsValues start;
    start.mAnzahl = 2;
    start.vuMode = 1;
    dialog.SetValues(start);
    dialog.show();

    // One microphone disables the meter arrangement, which keeps its choice.
    clickRow(child<SelBoxPanel>(dialog, "pbMikrofone"), 0);
    EXPECT_EQ(dialog.Values().mAnzahl, 1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(enabled(dialog, "pbVuMode", row)) << row;
    }
    clickRow(child<SelBoxPanel>(dialog, "pbVuMode"), 2);
    EXPECT_EQ(dialog.Values().vuMode, 1);
    clickRow(child<SelBoxPanel>(dialog, "pbMikrofone"), 1);
    // With two microphones the meter rows respond again, and row 2 gives vuMode 3.
    clickRow(child<SelBoxPanel>(dialog, "pbVuMode"), 2);
    EXPECT_EQ(dialog.Values().vuMode, 3);
    // Exactly one of a group: a click on the ticked one keeps it ticked.
    clickRow(child<SelBoxPanel>(dialog, "pbMikrofone"), 1);
    EXPECT_EQ(dialog.Values().mAnzahl, 2);
    // Row 2 of the precision panel gives precision 0; a second click on that ticked row keeps it.
    clickRow(child<SelBoxPanel>(dialog, "pbGenauigkeit"), 2);
    EXPECT_EQ(dialog.Values().precision, 0);
    clickRow(child<SelBoxPanel>(dialog, "pbGenauigkeit"), 2);
    EXPECT_EQ(dialog.Values().precision, 0);

    // "Passwort erzwingen" only while passwords are allowed.
    clickRow(child<SelBoxPanel>(dialog, "pbPassword"), 1);
    EXPECT_TRUE(dialog.Values().forcePw);
    clickRow(child<SelBoxPanel>(dialog, "pbPassword"), 0);
    EXPECT_FALSE(dialog.Values().allowPw);
    EXPECT_FALSE(enabled(dialog, "pbPassword", 1));
    clickRow(child<SelBoxPanel>(dialog, "pbPassword"), 1);  // ignored
    EXPECT_TRUE(ticked(dialog, "pbPassword", 1));
    clickRow(child<SelBoxPanel>(dialog, "pbPassword"), 0);
    EXPECT_TRUE(enabled(dialog, "pbPassword", 1));

    // The reminders and their intervals.
    clickRow(child<SelBoxPanel>(dialog, "pbKalibrierung"), 1);
    clickRow(child<SelBoxPanel>(dialog, "pbFunktion"), 0);
    // 200 is above the spin box's range and is clamped to 133, the highest value the round-trip
    // case above accepts.
    child<QSpinBox>(dialog, "seOffIntervall")->setValue(200);
    const BasicSettingsValues v = dialog.Values();
    EXPECT_FALSE(v.kalErinnern);
    EXPECT_FALSE(v.offOnStart);
    EXPECT_EQ(v.offIntervall, 133);
}

TEST(BasicSettingsDialog, Screenshots) {
    for (const int layout : {kLayoutSunny, kLayoutDark}) {
        SetDisplayColors(layout, true);
        for (const int lang : {kLangGerman, kLangEnglish}) {
            SetCurrentLang(lang);
            TGrundeinstellung dialog(nullptr);
            BasicSettingsValues values;
            // The shots are taken with two microphones, so the meter arrangement rows are shown
            // enabled; no size limit is checked here.
            values.mAnzahl = 2;
            dialog.SetValues(values);
            dialog.show();
            dialog.adjustSize();
            saveShot(dialog, std::string("basic-settings") + (lang == kLangGerman ? "-de" : "-en") +
                                 (layout == kLayoutSunny ? "-sunny" : "-dark"));
        }
    }
}

}  // namespace
}  // namespace dezimo
