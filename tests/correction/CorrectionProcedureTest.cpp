// The procedure of the correction dialog on a fake engine and a virtual clock: every method from
// the method page to the record, the comparison's refusals (level too low, fluctuation, positive
// factors), the candidate-place list, the reuse of stored places and the remote status string.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "correction/CorrectionProcedure.h"
#include "data/DzmFile.h"
#include "settings/TemporaryHome.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Bit values used as selectors for the record's per-weighting getters and setters and for
// setDirectFactor and directInvalid; kPosition selects the measuring position's entries.
constexpr int kA = 1, kC = 2, kZ = 4, kPosition = 8;

// The calculator as the comparison sees it: settable slow RMS values and collected sums.
struct FakeEngine final : ComparisonEngine {
    // Indexed by channel; 0.1 of full scale is -20 dBFS, the input level the generator page's web
    // string reports.
    double rms[2] = {0.1, 0.1};
    WeightedRms m, r;
    int starts = 0;
    bool collecting = false;

    double rmsSlow(int channel) const override { return rms[channel]; }
    void startCollecting() override { ++starts, collecting = true; }
    WeightedRms stopCollecting() override {
        collecting = false;
        return m;
    }
    std::optional<WeightedRms> measuringSoFar() const override {
        // Only three positive values count as data, so the default zeroed m means no measurement
        // yet.
        return m.a > 0 && m.c > 0 && m.z > 0 ? std::optional(m) : std::nullopt;
    }
    WeightedRms referenceSoFar() const override { return r; }
};

// Records what the procedure switches (signal, level, remote flag) and feeds it the availability
// and browser-session answers the tests set.
struct FakeOutputs final : CorrectionOutputs {
    bool available = true;
    bool browser = false;
    bool signalOn = false;
    int level = 0;
    bool remote = false;
    void switchTestSignal(bool on) override { signalOn = on; }
    void setTestSignalLevel(int db) override { level = db; }
    void remoteControlChanged(bool allowed) override { remote = allowed; }
    bool testSignalAvailable() const override { return available; }
    bool browserSessionActive() const override { return browser; }
};

// Members are built in declaration order, so the language is German before any text is fetched,
// and the clock and home exist before the store that uses them.
struct Rig {
    bool german = SetCurrentLang(kLangGerman);
    test::TemporaryHome home;
    VirtualClock clock{1'760'000'000'000};
    ScriptedUserInterface ui;
    ScriptedFileDialogs files;
    FakeOutputs outputs;
    FakeEngine engine;
    TKorrLocation store{clock, home.root(), true};
    // Each open replaces the procedure, destroying the previous one.
    std::unique_ptr<CorrectionProcedure> p;

    static CorrectionStart oneMicrophone() {
        CorrectionStart s;
        s.calibrationM = 94.0;
        s.positionText = "FOH-Platz, Mischpult";
        return s;
    }
    static CorrectionStart twoMicrophones() {
        CorrectionStart s = oneMicrophone();
        s.canDual = true;
        s.calibrationR = 93.0;  // R reads 1 dB less for the same sound: R - M = -1 dB
        return s;
    }
    // The procedure's open() can already ask about stored places, so scripted answers must be
    // queued before this is called.
    CorrectionProcedure& open(CorrectionStart start) {
        p = std::make_unique<CorrectionProcedure>(clock, ui, files, outputs, engine, store, std::move(start));
        p->open();
        return *p;
    }
    // One poll per 25 ms step, rounded up: 3975 ms gives 159 polls, 100 ms gives 4.
    void runMs(int ms) {
        for (int t = 0; t < ms; t += 25) {
            clock.advanceMs(25);
            p->poll();
        }
    }
    // A whole comparison of `seconds` after its start with these collected values.
    void measure(WeightedRms m, WeightedRms r = {}, int seconds = 15) {
        engine.m = m;
        engine.r = r;
        runMs(kComparisonFirstPollMs + seconds * 1000 + 100);
    }
    void describe(const std::string& text) {
        p->setText(text);
        p->next();
    }
    // One-microphone series up to the first place's measurement (no generator).
    void serialToFirstPlace(const std::string& place) {
        open(oneMicrophone());
        ASSERT_EQ(p->step(), CorrectionStep::Method);
        ASSERT_EQ(p->method(), 1);  // preselected without two inputs
        p->next();
        ASSERT_EQ(p->step(), CorrectionStep::Duration);
        p->next();
        describe(place);
        ASSERT_EQ(p->step(), CorrectionStep::Place);
        p->setUseGenerator(false);
        p->next();
        ASSERT_EQ(p->step(), CorrectionStep::Measure);
    }
};

// One microphone at two places, then the measuring position; each factor uses the place that was
// loudest in that weighting.
TEST(CorrectionProcedure, SerialTwoPlacesTheSecondLouderOnlyInC) {
    Rig rig;
    rig.serialToFirstPlace("Reihe 5 Mitte");
    auto& p = *rig.p;
    EXPECT_EQ(p.webString(), "5;0;0;0;15;");
    rig.measure({0.2, 0.2, 0.3});
    // One start with collecting false: collection began once and was stopped when the 15 s were
    // over.
    EXPECT_EQ(rig.engine.starts, 1);
    EXPECT_FALSE(rig.engine.collecting);
    ASSERT_EQ(p.step(), CorrectionStep::PlaceDone);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::List);
    // The finished place is now in the store.
    EXPECT_EQ(rig.store.GetLocCount(), 1);
    EXPECT_EQ(p.centreTextId(), kTextFurtherPlace);

    p.centre();
    rig.describe("Balkon rechts");
    ASSERT_EQ(p.step(), CorrectionStep::FurtherPlace);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::MeasureFurther);
    // Louder only in C (0.4 against 0.2), so C is taken from this place while A and Z stay with
    // the first, as the list string shows.
    rig.measure({0.1, 0.4, 0.1});
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::List);
    EXPECT_EQ(p.webString(), "30;0;0;0;A, Z: Reihe 5 Mitte § C:   Balkon rechts");

    // The measuring position: A and Z against the first place, C against the second.
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::PositionDescription);
    EXPECT_EQ(p.text(), "FOH-Platz, Mischpult");
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::PositionPlace);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::PositionMeasure);
    rig.measure({0.4, 0.4, 0.6});
    ASSERT_EQ(p.step(), CorrectionStep::Result);
    // 20 log10(0.2 / 0.4) = -6.0206, 20 log10(0.4 / 0.4) = 0, 20 log10(0.3 / 0.6) = -6.0206.
    EXPECT_NEAR(p.factors().a, -6.0206, 1e-4);
    EXPECT_NEAR(p.factors().c, 0.0, 1e-9);
    EXPECT_NEAR(p.factors().z, -6.0206, 1e-4);
    p.next();
    EXPECT_EQ(p.end(), CorrectionEnd::Ok);

    // The serial method records type 1. Each weighting keeps the text and store time of the place
    // it came from, and the position is measured last, so its time is the latest.
    TDaten record(rig.clock);
    p.storeResult(record);
    EXPECT_EQ(record.GetKorrArt(), 1);
    EXPECT_NEAR(record.GetKorr(kA), -6.0206, 1e-4);
    EXPECT_EQ(record.GetKorrText(kA), "Reihe 5 Mitte");
    EXPECT_EQ(record.GetKorrText(kC), "Balkon rechts");
    EXPECT_EQ(record.GetKorrText(kZ), "Reihe 5 Mitte");
    EXPECT_EQ(record.GetKorrText(kPosition), "FOH-Platz, Mischpult");
    EXPECT_EQ(record.GetKorrTime(kA), rig.store.GetDateTime(0));
    EXPECT_EQ(record.GetKorrTime(kC), rig.store.GetDateTime(1));
    EXPECT_LT(record.GetKorrTime(kA), record.GetKorrTime(kC));
    EXPECT_GT(record.GetKorrTime(kPosition), record.GetKorrTime(kC));
}

// Two microphones: method 3, then the microphones page and 30 s, with the position described
// before the place.
TEST(CorrectionProcedure, DualFactorsIncludeTheCalibrationDifferenceAndTakeTheLargest) {
    Rig rig;
    auto& p = rig.open(Rig::twoMicrophones());
    ASSERT_EQ(p.method(), 3);  // preselected with two inputs and an empty store
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::Microphones);
    p.next();
    p.setDuration(30);
    p.next();
    rig.describe("Reihe 1 links");
    ASSERT_EQ(p.step(), CorrectionStep::PositionDescription);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::PlaceDual);
    p.setUseGenerator(false);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::MeasureDual);

    // R at the loudest place: A at half of M (-6.02 dB), C at 0.8 (-1.94 dB), Z equal.
    rig.engine.m = {0.1, 0.1, 0.1};
    rig.engine.r = {0.05, 0.08, 0.1};
    rig.runMs(kComparisonFirstPollMs + 5000);
    // The differences include the calibration difference R - M = -1 dB: 20 log10(0.05 / 0.1) - 1 =
    // -7.0206.
    const std::optional<CorrectionFactors> live = p.liveDifferences();
    ASSERT_TRUE(live);
    EXPECT_NEAR(live->a, -7.0206, 1e-4);
    EXPECT_EQ(p.webString(), "26;-70;-29;-10;26;");
    // The values stay as they are; measure runs a further full 30 s from here.
    rig.measure(rig.engine.m, rig.engine.r, 30);
    ASSERT_EQ(p.step(), CorrectionStep::List);
    EXPECT_EQ(p.webString(), "30;-70;-29;-10;Reihe 1 links");

    // A second place, louder in A only: each factor is the largest over the places.
    p.centre();
    rig.describe("Reihe 1 rechts");
    p.next();
    // Against M = 0.1 this place gives A -2.94, C -7.02 and Z -7.02, while the first gave A -7.02,
    // C -2.94 and Z -1.0. The larger value wins per weighting: A comes from here, C and Z from the
    // first place.
    rig.measure({0.1, 0.1, 0.1}, {0.08, 0.05, 0.05}, 30);
    ASSERT_EQ(p.step(), CorrectionStep::List);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::Result);
    EXPECT_NEAR(p.factors().a, 20 * std::log10(0.8) - 1.0, 1e-9);
    EXPECT_NEAR(p.factors().c, 20 * std::log10(0.8) - 1.0, 1e-9);
    EXPECT_NEAR(p.factors().z, -1.0, 1e-9);
    p.next();
    TDaten record(rig.clock);
    p.storeResult(record);
    EXPECT_EQ(record.GetKorrArt(), 3);
    EXPECT_EQ(record.GetKorrText(kA), "Reihe 1 rechts");
    EXPECT_EQ(record.GetKorrText(kC), "Reihe 1 links");
    EXPECT_EQ(record.GetKorrText(kZ), "Reihe 1 links");
    EXPECT_EQ(record.GetKorrTime(kPosition), rig.store.GetDateTime(1));  // the A place's time
}

TEST(CorrectionProcedure, ComparisonRefusals) {
    // Too quiet: 0.001 of full scale does not pass the -60 dBFS threshold; the 31st poll, 4 s
    // after the start, shows the error page; its centre button appears 3 s later.
    {
        Rig rig;
        rig.serialToFirstPlace("Reihe 5 Mitte");
        rig.engine.rms[0] = 0.001;
        // 159 polls leave it just short of 4 s, so the page has not changed yet; the next 25 ms
        // step crosses that point.
        rig.runMs(3975);
        EXPECT_EQ(rig.p->step(), CorrectionStep::Measure);
        rig.runMs(25);
        ASSERT_EQ(rig.p->step(), CorrectionStep::LevelTooLowPlace);
        EXPECT_EQ(rig.p->warnHeader(), GetText(kTextInputLevelTooLow));
        // The refusal comes before any collection started.
        EXPECT_EQ(rig.engine.starts, 0);
        EXPECT_FALSE(rig.p->centreVisible());
        rig.runMs(3000);
        ASSERT_TRUE(rig.p->centreVisible());
        rig.p->centre();
        EXPECT_EQ(rig.p->step(), CorrectionStep::Place);
    }
    // A jump of more than 3 dB (x 1.5 > sqrt 2) during the comparison; with no stored place the
    // page leads back to the method page.
    {
        Rig rig;
        rig.serialToFirstPlace("Reihe 5 Mitte");
        // Two seconds into the comparison at the base level.
        rig.runMs(kComparisonFirstPollMs + 2000);
        rig.engine.rms[0] = 0.1 * 1.4;  // +2.9 dB: inside the band
        rig.runMs(1000);
        EXPECT_EQ(rig.p->step(), CorrectionStep::Measure);
        // A factor of 1.5 is +3.52 dB, beyond the 3 dB band.
        rig.engine.rms[0] = 0.1 * 1.5;
        rig.runMs(100);
        ASSERT_EQ(rig.p->step(), CorrectionStep::Fluctuation);
        EXPECT_NE(rig.p->warnText().find("mehr als 3 dB"), std::string::npos);
        // Next stays hidden at first; 3 s later it leads back.
        EXPECT_FALSE(rig.p->nextVisible());
        rig.runMs(3000);
        rig.p->next();
        EXPECT_EQ(rig.p->step(), CorrectionStep::Method);
    }
    // With music and 60 s no fluctuation check at a candidate place.
    {
        Rig rig;
        CorrectionStart start = Rig::oneMicrophone();
        start.music = true;
        auto& p = rig.open(start);
        p.next();
        p.setDuration(15);  // clamped to 60 s with music
        EXPECT_EQ(p.duration(), 60);
        p.next();
        rig.describe("Reihe 5 Mitte");
        p.setUseGenerator(false);
        p.next();
        rig.runMs(kComparisonFirstPollMs + 1000);
        rig.engine.rms[0] = 1.0;  // +20 dB
        // Despite the +20 dB jump, the 60 s comparison finishes normally.
        rig.measure({0.2, 0.2, 0.2}, {}, 60);
        EXPECT_EQ(p.step(), CorrectionStep::PlaceDone);
    }
    // A factor of 1.05 dB warns; "Wiederholen" returns to the measuring position.
    {
        Rig rig;
        rig.serialToFirstPlace("Reihe 5 Mitte");
        rig.measure({0.2, 0.2, 0.2});
        // Four steps: PlaceDone to List, List to PositionDescription, then PositionPlace, then
        // PositionMeasure.
        rig.p->next();
        rig.p->next();
        rig.p->next();
        rig.p->next();
        ASSERT_EQ(rig.p->step(), CorrectionStep::PositionMeasure);
        // About 0.1776, so A is 20 log10(0.2 / 0.1776) = +1.05 dB and warns. C gives 20 log10(0.2
        // / 0.21) = -0.42 and is not listed; Z gives 20 log10(0.2 / 0.1) = +6.02 and is, hence the
        // plural header.
        const double quieter = 0.2 / std::pow(10.0, 1.05 / 20.0);
        rig.measure({quieter, 0.21, 0.1});
        ASSERT_EQ(rig.p->step(), CorrectionStep::PositiveWarning);
        EXPECT_EQ(rig.p->warnHeader(), GetText(kTextPositiveFactors));
        EXPECT_EQ(rig.p->warnText().rfind(
                      "Korrekturfaktor A-Bewertung: 1.1 dB\r\nKorrekturfaktor ohne Bewertung (Z): 6.0 dB", 0),
                  0u);
        rig.p->centre();
        EXPECT_EQ(rig.p->step(), CorrectionStep::PositionDescription);
    }
}

TEST(CorrectionProcedure, NoCorrectionAndItsDescriptionRule) {
    Rig rig;
    auto& p = rig.open(Rig::oneMicrophone());
    p.chooseMethod(CorrectionMethod::None);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::Description);
    EXPECT_EQ(p.text(), "FOH-Platz, Mischpult");
    p.setText("Pult\nmit langer zweiter Zeile");  // five characters on the first line
    EXPECT_FALSE(p.nextVisible());
    // Six characters before the line break are enough to show next.
    p.setText("Pult 1\n");
    EXPECT_TRUE(p.nextVisible());
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::Result);
    p.next();
    TDaten record(rig.clock);
    // A value set beforehand is overwritten: type 2 stores 0 for A.
    record.SetKorrVal(kA, -4.0);
    p.storeResult(record);
    EXPECT_EQ(record.GetKorrArt(), 2);
    EXPECT_EQ(record.GetKorr(kA), 0.0);
    EXPECT_EQ(record.GetKorrText(kA), "Pult 1\n");
    // With no correction, the position's time equals the place's time.
    EXPECT_EQ(record.GetKorrTime(kPosition), record.GetKorrTime(kA));
}

TEST(CorrectionProcedure, DirectEntryWithSeparatePlacesAndAnInvalidNumber) {
    Rig rig;
    CorrectionStart start = Rig::oneMicrophone();
    auto& withoutSetting = rig.open(start);
    // Without allowDirect the method is neither offered nor accepted, and the preselected 1 stays.
    EXPECT_FALSE(withoutSetting.offers(CorrectionMethod::Direct));
    withoutSetting.chooseMethod(CorrectionMethod::Direct);
    EXPECT_EQ(withoutSetting.method(), 1);

    start.allowDirect = true;
    start.calculationText = "Schallausbreitung";
    auto& p = rig.open(start);
    p.chooseMethod(CorrectionMethod::Direct);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::DirectA);
    p.setText("Platz A hinten");
    // Centre asks for a separate place for C; Z still takes A's text.
    p.centre();  // a further place for C
    ASSERT_EQ(p.step(), CorrectionStep::DirectC);
    // A minute passes, so C's time is later than A's.
    rig.clock.advanceMs(60'000);
    rig.describe("Platz C vorne");
    ASSERT_EQ(p.step(), CorrectionStep::DirectPosition);
    rig.describe("Mischpult");
    ASSERT_EQ(p.step(), CorrectionStep::Calculation);
    p.setDirectFactor(kA, "-3,5", ',');
    // "abc" cannot be read in the ',' notation; next stays hidden until C is valid.
    p.setDirectFactor(kC, "abc", ',');
    p.setDirectFactor(kZ, "-1", ',');
    EXPECT_TRUE(p.directInvalid(kC));
    EXPECT_FALSE(p.nextVisible());
    p.setDirectFactor(kC, "-2,25", ',');
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::Result);
    p.next();
    TDaten record(rig.clock);
    p.storeResult(record);
    // Type 5 for direct entry; the calculation text is kept, and the position's time equals Z's.
    EXPECT_EQ(record.GetKorrArt(), 5);
    EXPECT_EQ(record.GetKorr(kA), -3.5);
    EXPECT_EQ(record.GetKorr(kC), -2.25);
    EXPECT_EQ(record.GetKorr(kZ), -1.0);
    EXPECT_EQ(record.GetKorrText(kA), "Platz A hinten");
    EXPECT_EQ(record.GetKorrText(kC), "Platz C vorne");
    EXPECT_EQ(record.GetKorrText(kZ), "Platz A hinten");
    EXPECT_EQ(record.GetKorrText(kPosition), "Mischpult");
    EXPECT_EQ(record.GetKorrCalcText(), "Schallausbreitung");
    EXPECT_GT(record.GetKorrTime(kC), record.GetKorrTime(kA));
    EXPECT_EQ(record.GetKorrTime(kPosition), record.GetKorrTime(kZ));
}

TEST(CorrectionProcedure, FactorsTakenFromAMeasurementFile) {
    Rig rig;
    const std::string file = (rig.home.root() / "earlier.dzm").string();
    {
        TDaten earlier(rig.clock);
        earlier.SetKorrArt(3);
        earlier.SetKorrVal(kA, -5.5);
        earlier.SetKorrVal(kC, -2.0);
        earlier.SetKorrVal(kZ, -1.25);
        earlier.SetKorrText(kA, "Reihe 2");
        earlier.SetKorrText(kPosition, "Turm");
        earlier.SetKorrTime(kA, 46000.5);
        ASSERT_TRUE(SaveToFile(earlier, file, ""));
    }
    auto& p = rig.open(Rig::oneMicrophone());
    p.chooseMethod(CorrectionMethod::FromFile);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::File);
    EXPECT_FALSE(p.nextVisible());
    EXPECT_EQ(p.fileInfo(), GetText(kTextChooseFile));
    // A missing file leaves next hidden.
    p.selectFile((rig.home.root() / "missing.dzm").string());
    EXPECT_FALSE(p.nextVisible());
    p.selectFile(file);
    ASSERT_TRUE(p.nextVisible());
    EXPECT_NE(p.fileInfo().find("Immissionsort: Reihe 2"), std::string::npos) << p.fileInfo();
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::Result);
    EXPECT_EQ(p.factors().a, -5.5);
    p.next();
    TDaten record(rig.clock);
    p.storeResult(record);
    EXPECT_EQ(record.GetKorrArt(), 3);  // the file's type, not "from a file"
    EXPECT_EQ(record.GetKorr(kZ), -1.25);
    EXPECT_EQ(record.GetKorrText(kA), "Reihe 2");
    EXPECT_EQ(record.GetKorrTime(kA), 46000.5);
    // The source file's path is recorded, and the copy mode has bit value 2 set.
    EXPECT_EQ(record.GetCopyKorFrom(), file);
    EXPECT_EQ(record.GetCopyMode() & 2, 2);
}

TEST(CorrectionProcedure, StoredPlacesAreOfferedDiscardedOrDeleted) {
    // Places of an earlier run with the same calibration: asked, reused, the list is shown; a
    // cancel there keeps the method as the record's type.
    {
        Rig rig;
        // One place from an earlier series stored under the same calibration of 94.0 as the start.
        rig.store.SetKorrConfig(94.0, 0.0, kSeriesOneMicrophone);
        rig.store.Add(0.2, 0.2, 0.2, 46000.0, 0.2, 0.2, 0.2, "Reihe 5 Mitte");
        // Queued before open, because the question comes during open.
        rig.ui.addAnswer(MessageButton::Right);
        auto& p = rig.open(Rig::oneMicrophone());
        ASSERT_EQ(rig.ui.asked().size(), 1u);
        EXPECT_EQ(rig.ui.asked()[0].rightId, kTextUse);
        EXPECT_EQ(p.step(), CorrectionStep::List);
        p.cancel();
        // Cancelling in the list keeps the method as the record's type.
        EXPECT_EQ(p.cancelMode(), 1);
    }
    // Another calibration of M: discarded without a question.
    {
        Rig rig;
        // 93.9 instead of 94.0: the store is cleared and no question is asked; cancelling then
        // gives kNoCorrectionType.
        rig.store.SetKorrConfig(93.9, 0.0, kSeriesOneMicrophone);
        rig.store.Add(0.2, 0.2, 0.2, 46000.0, 0.2, 0.2, 0.2, "Reihe 5 Mitte");
        auto& p = rig.open(Rig::oneMicrophone());
        EXPECT_TRUE(rig.ui.asked().empty());
        EXPECT_EQ(p.step(), CorrectionStep::Method);
        EXPECT_EQ(rig.store.GetLocCount(), 0);
        p.cancel();
        EXPECT_EQ(p.cancelMode(), kNoCorrectionType);
    }
    // Deleting the only place returns to the method page.
    {
        Rig rig;
        rig.serialToFirstPlace("Reihe 5 Mitte");
        rig.measure({0.2, 0.2, 0.2});
        rig.p->next();
        ASSERT_EQ(rig.p->step(), CorrectionStep::List);
        rig.ui.addAnswer(MessageButton::Right);  // "Abbruch"
        // The first question is answered with cancel, so the place stays.
        rig.p->removePlace(0);
        EXPECT_EQ(rig.store.GetLocCount(), 1);
        rig.ui.addAnswer(MessageButton::Left);  // "Löschen"
        rig.p->removePlace(0);
        EXPECT_EQ(rig.store.GetLocCount(), 0);
        EXPECT_EQ(rig.p->step(), CorrectionStep::Method);
    }
}

TEST(CorrectionProcedure, GeneratorLevelRampAndRemoteCommands) {
    Rig rig;
    rig.outputs.browser = true;
    auto& p = rig.open(Rig::oneMicrophone());
    // Allowing IP control is reported to the outputs; with a browser session, the 303 commands act
    // as next.
    p.setUseIp(true);
    EXPECT_TRUE(rig.outputs.remote);
    rig.p->remoteCommand(303, 0);  // next
    rig.p->remoteCommand(303, 0);
    rig.describe("Reihe 5 Mitte");
    ASSERT_EQ(p.step(), CorrectionStep::Place);
    EXPECT_EQ(p.webString(), "4;0;0;0;ON;");
    // 307 with 0 switches the generator choice off, and with 1 on again.
    p.remoteCommand(307, 0);
    EXPECT_EQ(p.webString(), "4;0;0;0;OFF;");
    p.remoteCommand(307, 1);
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::GeneratorLevel);
    EXPECT_TRUE(rig.outputs.signalOn);
    // The first 306 sets -30 dB. After the second, the generator is at -29 dB, which both the
    // page's string and the store hold.
    p.remoteCommand(306, 30);
    EXPECT_EQ(rig.outputs.level, -30);
    p.remoteCommand(306, 1);
    EXPECT_EQ(p.webString(), "11;-20;0;0;-29dB;");  // the input's level: 20 log10(0.1)
    p.next();
    rig.measure({0.2, 0.2, 0.2});
    ASSERT_EQ(p.step(), CorrectionStep::PlaceDone);
    // The generator level is stored with the place and reused at the position.
    EXPECT_EQ(rig.store.GetSeV(), -29);
    p.next();
    p.next();  // to the measuring position
    p.next();
    ASSERT_EQ(p.step(), CorrectionStep::PositionPlace);
    // The generator ramps from -60 dB to the stored level in 1 dB steps of 25 ms, then measures.
    p.next();
    EXPECT_EQ(rig.outputs.level, -60);
    // 30 steps bring it to -30 dB, still ramping; the 31st reaches -29 dB and the measurement
    // starts.
    rig.runMs(30 * 25);
    EXPECT_EQ(p.step(), CorrectionStep::PositionPlace);
    rig.runMs(25);
    EXPECT_EQ(rig.outputs.level, -29);
    EXPECT_EQ(p.step(), CorrectionStep::PositionMeasure);
    // 305 cancels, and the generator level goes to silence.
    p.remoteCommand(305, 0);
    EXPECT_EQ(p.end(), CorrectionEnd::Cancelled);
    EXPECT_EQ(rig.outputs.level, kSilenceLevelDb);
}

}  // namespace
}  // namespace dezimo
