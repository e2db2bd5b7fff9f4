// The correction dialog driven through its pages by its buttons on a fake engine, and the
// location descriptions editor (offscreen); PNG screenshots of the pages in German and English
// into $DEZIMO_SHOT_DIR when it is set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/ui/TEditKorr.h"
#include "app/ui/TKorrektur.h"
#include "display_ui/GuiTestSupport.h"
#include "settings/TemporaryHome.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

using test::saveShot;

// Comparison engine with fixed levels: stopping a collection always yields the measuring values m,
// and the reference values so far are always r, so every run ends with the same numbers. rmsSlow
// gives 0.1 for every channel, unlike the quiet engine further down, whose 0.0 leads to the
// level-too-low page.
struct FakeEngine final : ComparisonEngine {
    WeightedRms m{0.1, 0.1, 0.1};
    WeightedRms r{0.06, 0.08, 0.1};
    double rmsSlow(int) const override { return 0.1; }
    void startCollecting() override {}
    WeightedRms stopCollecting() override { return m; }
    std::optional<WeightedRms> measuringSoFar() const override { return m; }
    WeightedRms referenceSoFar() const override { return r; }
};

// Correction outputs that do nothing and report neither a test signal nor a browser session to the
// procedure.
struct NoOutputs final : CorrectionOutputs {
    void switchTestSignal(bool) override {}
    void setTestSignalLevel(int) override {}
    void remoteControlChanged(bool) override {}
    bool testSignalAvailable() const override { return false; }
    bool browserSessionActive() const override { return false; }
};

// Looks up a push button by its object name and records a test failure naming the button when the
// dialog has none.
QPushButton& button(QWidget& dialog, const char* name) {
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return *b;
}

class CorrectionDialogs : public GuiTest {
protected:
    // Builds and opens a fresh procedure from one fixed start: calibrations 117.0 and 116.5, a
    // prefilled place text, three factors and direct entry allowed. `dual` only sets canDual,
    // which decides whether the dual method is offered. Assigning to m_procedure destroys the
    // previous procedure, so a dialog built on it must be gone before the next call, as the test's
    // blocks ensure by scope.
    CorrectionProcedure& procedure(bool dual) {
        CorrectionStart start;
        start.canDual = dual;
        start.allowDirect = true;
        start.calibrationM = 117.0;
        start.calibrationR = 116.5;
        start.positionText = "Mischpult, Mitte des Saals";
        start.factors = {-3.0, -1.5, -1.0};
        m_procedure = std::make_unique<CorrectionProcedure>(clock, ui, files, outputs, engine, store, start);
        m_procedure->open();
        return *m_procedure;
    }
    // Refreshes first so the page reflects the procedure's current step, then names the picture
    // correction-PAGE-de or correction-PAGE-en after the current language.
    void shot(TKorrektur& dialog, const std::string& page) {
        dialog.refresh();
        saveShot(dialog, "correction-" + page + (CurrentLang() == kLangGerman ? "-de" : "-en"));
    }
    // Runs the dialog's timer for `ms` on the virtual clock.
    void runMs(TKorrektur& dialog, int ms) {
        // Advances in 25 ms steps, each followed by one poll, as the dialog's timer would; 6000 ms
        // gives 240 polls, and a span such as 30 ms is rounded up to two steps.
        for (int t = 0; t < ms; t += 25) {
            clock.advanceMs(25);
            dialog.procedure().poll();
        }
        dialog.refresh();
    }

    test::TemporaryHome home;
    // Virtual clock started at a fixed millisecond count; it only moves when runMs advances it, so
    // measurement times are reproducible.
    VirtualClock clock{1'765'650'000'000};
    ScriptedUserInterface ui;
    ScriptedFileDialogs files;
    NoOutputs outputs;
    FakeEngine engine;
    // Declared after home and clock, which its initializer uses, so member order matters here.
    TKorrLocation store{clock, home.root(), false};
    std::unique_ptr<CorrectionProcedure> m_procedure;
};

TEST_F(CorrectionDialogs, TheButtonsLeadThroughNoCorrection) {
    // The method captions are compared with GetText in the current language, so the language must
    // be set before the dialog is built.
    SetCurrentLang(kLangGerman);
    TKorrektur dialog(nullptr, procedure(false), ',');
    dialog.show();
    QRadioButton* none = nullptr;
    // Finds the "none" method by its caption rather than by position, so reordering the radio
    // buttons does not break the test.
    for (QRadioButton* r : dialog.findChildren<QRadioButton*>()) {
        if (r->text() == QString::fromStdString(GetText(kTextMethodNone))) {
            none = r;
        }
    }
    ASSERT_NE(none, nullptr);
    ASSERT_FALSE(dialog.findChildren<QRadioButton*>()[2]->isVisible());  // no second input: no dual method
    none->click();
    button(dialog, "pbRight").click();
    ASSERT_EQ(dialog.procedure().step(), CorrectionStep::Description);
    auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("mText"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Mischpult, Mitte des Saals"));
    text->setPlainText(QStringLiteral("Pult"));
    // A four-character description hides the forward button; the ten-character one below brings it
    // back, so the page refuses too short a text.
    EXPECT_FALSE(button(dialog, "pbRight").isVisible());
    text->setPlainText(QStringLiteral("Pult links"));
    ASSERT_TRUE(button(dialog, "pbRight").isVisible());
    button(dialog, "pbRight").click();
    ASSERT_EQ(dialog.procedure().step(), CorrectionStep::Result);
    // On the result page the forward button reads OK, and clicking it accepts the dialog and ends
    // the procedure with Ok.
    EXPECT_EQ(button(dialog, "pbRight").text(), QStringLiteral("OK"));
    button(dialog, "pbRight").click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.procedure().end(), CorrectionEnd::Ok);
}

TEST_F(CorrectionDialogs, PagesInBothLanguages) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        {
            // German uses the decimal comma and English the point, matching the language of each
            // screenshot.
            TKorrektur dialog(nullptr, procedure(true), lang == kLangGerman ? ',' : '.');
            dialog.show();
            shot(dialog, "method");
            button(dialog, "pbRight").click();
            shot(dialog, "microphones");
            button(dialog, "pbRight").click();
            shot(dialog, "duration");
            button(dialog, "pbRight").click();
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("mText"))->setPlainText(QStringLiteral("Re"));
            shot(dialog, "description-too-short");
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("mText"))
                ->setPlainText(QStringLiteral("Reihe 1, vor der Bühne links"));
            button(dialog, "pbRight").click();
            // Two clicks: the first confirms the description, the second passes a page that is not
            // photographed, ending on the place page.
            button(dialog, "pbRight").click();
            shot(dialog, "place-dual");
            button(dialog, "pbRight").click();
            // After 6000 ms the dual measurement is still running; a further 10 s ends it on the
            // list page.
            runMs(dialog, 6000);
            shot(dialog, "measuring-dual");
            runMs(dialog, 10'000);
            ASSERT_EQ(dialog.procedure().step(), CorrectionStep::List);
            shot(dialog, "list");
            button(dialog, "pbRight").click();
            shot(dialog, "result");
            // Cancelling ends the procedure before the dialog is destroyed at the end of the
            // block.
            dialog.procedure().cancel();
        }
        {
            TKorrektur dialog(nullptr, procedure(false), ',');
            dialog.show();
            // The serial method is chosen on the procedure itself; the dialog's buttons then
            // follow the pages of that method.
            dialog.procedure().chooseMethod(CorrectionMethod::Serial);
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            dialog.procedure().setText("Balkon, erste Reihe");
            button(dialog, "pbRight").click();
            shot(dialog, "place-serial");
            dialog.procedure().cancel();
        }
        {
            // The error page of a quiet input.
            struct Quiet final : ComparisonEngine {
                double rmsSlow(int) const override { return 0.0; }
                void startCollecting() override {}
                WeightedRms stopCollecting() override { return {}; }
                std::optional<WeightedRms> measuringSoFar() const override { return std::nullopt; }
                WeightedRms referenceSoFar() const override { return {}; }
            } quietEngine;
            // Only the measuring calibration is set; canDual, allowDirect and the place text keep
            // their default values.
            CorrectionStart start;
            start.calibrationM = 117.0;
            // The quiet procedure is local to this block but shares clock, store, outputs and the
            // scripted dialogs with the fixture.
            CorrectionProcedure quiet(clock, ui, files, outputs, quietEngine, store, start);
            quiet.open();
            TKorrektur dialog(nullptr, quiet, ',');
            dialog.show();
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            quiet.setText("Balkon, erste Reihe");
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            // Just over seven seconds of silence is enough for the procedure to land on
            // LevelTooLowPlace.
            runMs(dialog, 7100);
            ASSERT_EQ(quiet.step(), CorrectionStep::LevelTooLowPlace);
            shot(dialog, "level-too-low");
            quiet.cancel();
        }
        {
            TKorrektur dialog(nullptr, procedure(false), lang == kLangGerman ? ',' : '.');
            dialog.show();
            // Direct entry is possible because procedure() always sets allowDirect; after the
            // text, two clicks reach the Calculation step.
            dialog.procedure().chooseMethod(CorrectionMethod::Direct);
            button(dialog, "pbRight").click();
            dialog.procedure().setText("Reihe 3, Mitte");
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            ASSERT_EQ(dialog.procedure().step(), CorrectionStep::Calculation);
            shot(dialog, "direct-entry");
            dialog.procedure().cancel();
        }
        {
            TEditKorr editor(nullptr);
            // With mode 5 the window title ends in " (A + Flat)", as checked below.
            editor.SetMode(5);
            // SetIt accepts a one-line text and OK shows; a text with a line break hides OK.
            EXPECT_TRUE(editor.SetIt(QStringLiteral("Reihe 1 links")));
            editor.show();
            EXPECT_EQ(editor.windowTitle(),
                      QString::fromStdString(GetText(kTextStepPlaceData)) + QStringLiteral(" (A + Flat)"));
            EXPECT_TRUE(editor.findChild<QPushButton*>(QStringLiteral("pbOk"))->isVisible());
            saveShot(editor, std::string("correction-editor") + (lang == kLangGerman ? "-de" : "-en"));
            editor.SetIt(QStringLiteral("Platz\nzweite Zeile"));
            EXPECT_FALSE(editor.findChild<QPushButton*>(QStringLiteral("pbOk"))->isVisible());
            bool applied = true;
            // The flag starts true, so the expectation only holds if closing emits
            // editorClosed(false).
            QObject::connect(&editor, &TEditKorr::editorClosed, [&](bool apply) { applied = apply; });
            editor.close();
            EXPECT_FALSE(applied);
        }
    }
}

}  // namespace
}  // namespace dezimo
