// The start of a measurement: its refusals leave everything as it was; a start records the
// regulation, the file, the markers and switches to one input.

#include <gtest/gtest.h>

#include <limits>

#include "app/control/CommandCodes.h"
#include "app/control/RunTexts.h"
#include "correction/CorrectionProcedure.h"
#include "regulation/TDZPresetHandler.h"
#include "tests/app/RunControllerRig.h"
#include "texts/TextIds.h"

namespace dezimo::test {
namespace {

// A monitored equivalent level whose real limit lies above the level of a full-scale signal
// (the slot's offset) cannot be reached: the start is refused with text 237 naming the slot.
struct LimitCase {
    const char* name;
    int slot;
    int status;
    double limit;
    double calibration;  // correction factors are 0: the offset of every slot (the Leq limit
                         // of DIN 15905-5, 99 dB, stays below it unless the case sets it)
    bool refused;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class StartLimitTable : public ::testing::TestWithParam<LimitCase> {};

// Each parameter builds its own rig, so the cases share no records, settings or folders; the
// fixture itself holds nothing.
TEST_P(StartLimitTable, RefusesALimitAboveTheFullScaleLevel) {
    const LimitCase& c = GetParam();
    RunControllerRig rig;
    // The settings and the posted command both put the controller in two-input mode 3, so a
    // refused start can be checked for giving that mode back instead of leaving the single input a
    // start switches to.
    rig.settings.audio.inputAssign = 3;
    RunController& controller = rig.controller;
    rig.post(kCmdInputAssign, 3);
    TDZPreset regulation = dinPreset();
    // Only the tested slot's status and limit leave the DIN values; every other slot stays as the
    // built-in regulation has it.
    regulation.messungen[c.slot].Status = c.status;
    regulation.messungen[c.slot].Rot = c.limit;
    // makeReady expects ApplySettings to accept this regulation, so the limit is only judged
    // against the full-scale level when the measurement starts.
    rig.makeReady(c.calibration, regulation);
    // Queued in advance so that a headroom question, if one comes, continues the start and leaves
    // the limit check alone to decide the outcome.
    rig.ui.addAnswer(MessageButton::Right);  // "Trotzdem messen" should the headroom question come

    // The free start skips the input-level check, so the meter's default level plays no part in
    // these cases.
    const Status started = controller.aFreeStart();

    EXPECT_EQ(started.ok(), !c.refused);
    // The expected refusal is built as the controller builds it, text 237 filled with the slot's
    // info from the handler, so the match below is exact rather than a search.
    const std::string refusal = FillPlaceholder(GetText(237), TDZPresetHandler::GetInfo(regulation, c.slot));
    bool asked237 = false;
    // All questions are scanned because the refusal need not be the first or only one shown.
    for (const auto& q : rig.ui.asked()) {
        if (q.text == refusal) {
            asked237 = true;
            EXPECT_EQ(q.captionId, 226);
            EXPECT_EQ(q.leftId, 1126);
        }
    }
    // The refusal must appear exactly when the case says so; a permitted start must never show it.
    EXPECT_EQ(asked237, c.refused);
    if (c.refused) {
        // After a refusal nothing of the start remains: no running flag, idle phase, the run
        // marker still missing, no file name in the current record.
        EXPECT_FALSE(controller.GetMessungLaeuft());
        EXPECT_EQ(controller.Phase(), RunPhase::Idle);
        EXPECT_EQ(rig.settings.run.messung, kRunMarkerMissing);
        EXPECT_FALSE(rig.settings.run.laeuft);
        EXPECT_EQ(controller.InputAssign(), 3);  // the two-input mode is given back
        EXPECT_EQ(rig.current.GetSaveName(), "");
    } else {
        EXPECT_TRUE(controller.GetMessungLaeuft());
    }
}

// Reading the table: an offset of 96 dB with a monitored Leq limit of 100 dB is refused; an offset
// of 100.5 dB, which the case name calls equal to the real limit, starts, so equality is allowed;
// the same 96 dB offset starts when the limit is for information only; the short Leq slot is
// refused with limit and offset both at 100 dB. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Limits, StartLimitTable,
    ::testing::Values(
        LimitCase{"leq_limit_100_offset_96", kSlotLeq, kStatusMonitored, 100.0, 96.0, true},
        LimitCase{"leq_real_limit_equals_offset", kSlotLeq, kStatusMonitored, 100.0, 100.5, false},
        LimitCase{"leq_limit_for_information_only", kSlotLeq, kStatusInformation, 100.0, 96.0, false},
        LimitCase{"short_leq_limit_100_offset_100", kSlotLeqK, kStatusMonitored, 100.0, 100.0, true}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A regulation with a value outside its range (a damaged settings file, a hand-edited preset)
// never becomes the active one: a duration of 0 s recorded an empty measurement, one of -2^31 s
// overflowed the engine's sample counts.
TEST(StartMeasurement, ARegulationOutsideItsRangesNeverBecomesActive) {
    // Each case breaks one slot through its duration and limit; reason is the part of the error
    // text that must name the slot and the field.
    const struct {
        const char* name;
        int slot;
        int dauer;
        double rot;
        const char* reason;
    } cases[] = {
        {"leq_0_s", kSlotLeq, 0, 99.0, "LEQ slot: the duration 0 s"},
        {"leq_minus_2_31_s", kSlotLeq, std::numeric_limits<int>::min(), 99.0, "LEQ slot: the duration"},
        {"short_leq_minus_2_31_s", kSlotLeqK, std::numeric_limits<int>::min(), 99.0,
         "LEQ_K slot: the duration"},
        {"limit_1e308_dB", kSlotLeq, 1800, 1e308, "LEQ slot: the limit"},
    };
    for (const auto& c : cases) {
        // A fresh rig for every case keeps one rejected regulation from affecting the next.
        RunControllerRig rig;
        // The DIN regulation is applied first; it is what each refused one must leave in place.
        rig.makeReady();
        TDZPreset broken = dinPreset();
        broken.messungen[c.slot].Dauer = c.dauer;
        broken.messungen[c.slot].Rot = c.rot;
        // Resets are counted from here so that only a reset caused by the refused apply would
        // show.
        const int resetsBefore = rig.calculator.resets;

        const Status applied = rig.controller.ApplySettings(broken);
        // ASSERT inside the loop ends the whole test at the first case that is accepted, not just
        // that case.
        ASSERT_FALSE(applied.ok()) << c.name;
        // A substring search lets the error text go on past the reason, for instance with the
        // offending value.
        EXPECT_NE(applied.error().find(c.reason), std::string::npos) << c.name << ": " << applied.error();
        // Regulation, the current record's Leq duration (1800 s under DIN) and the calculator's
        // reset count are all unchanged, so nothing of the broken regulation was half applied.
        EXPECT_EQ(rig.controller.ActiveRegulation(), dinPreset()) << c.name;
        EXPECT_EQ(rig.current.GetLEQDauer(), 1800) << c.name;
        EXPECT_EQ(rig.calculator.resets, resetsBefore) << c.name;
    }
}

TEST(StartMeasurement, InputBelowMinus100DbfsAsksFirstAndTheFreeStartDoesNot) {
    RunControllerRig rig;
    rig.makeReady();
    // 10^(-100.5/20) is about 9.4e-6 of full scale, half a decibel below the -100 dBFS threshold
    // the test name gives.
    rig.meter.rms = std::pow(10.0, -100.5 / 20.0);

    // Answers are taken in order; this first one refuses the start.
    rig.ui.addAnswer(MessageButton::Right);  // "Abbruch"
    EXPECT_FALSE(rig.controller.aMessungStarten());
    ASSERT_EQ(rig.ui.asked().size(), 1u);
    const auto& question = rig.ui.asked()[0];
    EXPECT_EQ(question.text, GetText(1168));
    EXPECT_EQ(question.captionId, 225);
    EXPECT_EQ(question.leftId, 270);
    EXPECT_EQ(question.rightId, 403);
    EXPECT_FALSE(rig.controller.GetMessungLaeuft());

    // The second attempt asks again, as the count of 2 shows, and this answer lets the measurement
    // start.
    rig.ui.addAnswer(MessageButton::Left);  // "Trotzdem messen"
    EXPECT_TRUE(rig.controller.aMessungStarten());
    EXPECT_EQ(rig.ui.asked().size(), 2u);
    EXPECT_TRUE(rig.controller.GetMessungLaeuft());
}

TEST(StartMeasurement, TheFreeStartNeverChecksTheInputLevel) {
    RunControllerRig rig;
    rig.makeReady();
    // Even a meter reporting zero, silence below any dBFS level, does not stop the free start or
    // raise a question.
    rig.meter.rms = 0.0;
    EXPECT_TRUE(rig.controller.aFreeStart());
    EXPECT_TRUE(rig.questionTexts().empty());
}

TEST(StartMeasurement, AnInputJustAboveMinus100DbfsStartsWithoutAQuestion) {
    RunControllerRig rig;
    rig.makeReady();
    // 10^(-99.9/20) is about 1.01e-5, just above the -100 dBFS threshold, so no question is asked.
    rig.meter.rms = std::pow(10.0, -99.9 / 20.0);
    EXPECT_TRUE(rig.controller.aMessungStarten());
    EXPECT_TRUE(rig.questionTexts().empty());
}

TEST(StartMeasurement, TheStartActionNeedsReadiness) {
    RunControllerRig rig;
    rig.makeReady();
    // Readiness is removed after makeReady, so the refusal comes from the start's own check and
    // names text 6.
    rig.audio.set(InputRunning, false);
    const Status refused = rig.controller.aMessungStarten();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), GetText(6));
    EXPECT_EQ(rig.controller.StatusID(), ReadinessStatus::NoAudioInput);
    EXPECT_FALSE(rig.controller.GetMessungLaeuft());
}

// Each case spoils one readiness condition of an otherwise ready rig; lines lists the text ids the
// refusal message is made of.
TEST(StartMeasurement, EveryRefusalIsShown) {
    struct Case {
        const char* what;
        std::function<void(RunControllerRig&)> spoil;
        std::vector<int> lines;  // text ids of the message's lines
    };
    const Case cases[] = {
        {"no audio input", [](RunControllerRig& rig) { rig.audio.set(InputRunning, false); }, {6}},
        {"no calibration", [](RunControllerRig& rig) { rig.current.SetCalTime(0.0); }, {28, 29}},
        {"no correction type", [](RunControllerRig& rig) { rig.current.SetKorrArt(-1); }, {174}},
    };
    for (const Case& c : cases) {
        RunControllerRig rig;
        rig.makeReady();
        c.spoil(rig);
        std::string message;
        for (const int id : c.lines) {
            // Lines are joined with CRLF: for {28, 29} the message is text 28, then "\r\n", then
            // text 29; a single id gives its text alone.
            message += (message.empty() ? "" : "\r\n") + GetText(id);
        }
        EXPECT_FALSE(rig.controller.aMessungStarten()) << c.what;
        // Exactly one message: the refusal is shown and no further question follows it.
        ASSERT_EQ(rig.ui.asked().size(), 1u) << c.what;
        EXPECT_EQ(rig.ui.asked()[0].text, message) << c.what;
        EXPECT_EQ(rig.ui.asked()[0].captionId, 225) << c.what;
        EXPECT_FALSE(rig.controller.GetMessungLaeuft()) << c.what;
    }
}

TEST(StartMeasurement, WithoutACorrectionTypeTheCorrectionDialogMustSupplyOne) {
    RunControllerRig rig;
    rig.makeReady();
    rig.current.SetKorrArt(-1);
    // With no correctionDialog set, RunCorrectionDialog leaves the type at -1 and the start is
    // refused.
    EXPECT_FALSE(rig.controller.aFreeStart());  // no dialog: no type, no start
    EXPECT_FALSE(rig.controller.GetMessungLaeuft());

    // A dialog that only sets a type, here 2 as makeReady uses, is enough for the start to pass.
    rig.steps.correctionDialog = [](TDaten& record) { record.SetKorrArt(2); };
    EXPECT_TRUE(rig.controller.aFreeStart());
}

// A new installation after its calibration: no correction factors yet. The start leads to the
// correction procedure; the user, answering as a script, chooses "no correction", describes the
// measuring position and confirms; the measurement then starts. Cancelling the procedure shows
// why the start is refused.
TEST(StartMeasurement, MissingCorrectionFactorsLeadToTheCorrectionProcedure) {
    // Returns zero levels and empty results, so nothing in the procedure can depend on measured
    // audio.
    struct SilentEngine final : ComparisonEngine {
        double rmsSlow(int) const override { return 0.0; }
        void startCollecting() override {}
        WeightedRms stopCollecting() override { return {}; }
        std::optional<WeightedRms> measuringSoFar() const override { return std::nullopt; }
        WeightedRms referenceSoFar() const override { return {}; }
    };
    // Reports no test signal and no browser session and ignores every switch, so the procedure
    // runs without outputs.
    struct NoOutputs final : CorrectionOutputs {
        void switchTestSignal(bool) override {}
        void setTestSignalLevel(int) override {}
        void remoteControlChanged(bool) override {}
        bool testSignalAvailable() const override { return false; }
        bool browserSessionActive() const override { return false; }
    };
    // The same scenario runs twice: once confirming the procedure, once cancelling it at the
    // result step.
    for (const bool confirm : {true, false}) {
        RunControllerRig rig;
        rig.makeReady();
        // Clearing every filter's correction time and the type makes the start find no correction
        // factors at all.
        for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
            rig.current.SetKorrTime(filter, 0.0);
        }
        rig.current.SetKorrArt(-1);
        int dialogs = 0;
        // An ASSERT inside this lambda returns only from the lambda, so a failed step shows up in
        // the checks after the start.
        rig.steps.correctionDialog = [&](TDaten& record) {
            ++dialogs;
            SilentEngine engine;
            NoOutputs outputs;
            ScriptedFileDialogs files;
            TKorrLocation store(rig.clock, rig.basisPfad, false);
            CorrectionProcedure procedure(rig.clock, rig.ui, files, outputs, engine, store,
                                          correctionStartFrom(record));
            ASSERT_TRUE(procedure.open());
            ASSERT_EQ(procedure.step(), CorrectionStep::Method);
            procedure.chooseMethod(CorrectionMethod::None);
            procedure.next();
            procedure.setText("FOH-Platz, Mischpult");
            procedure.next();
            ASSERT_EQ(procedure.step(), CorrectionStep::Result);
            if (!confirm) {
                // Cancelling returns before storeResult, so the record keeps no correction type
                // and the start must fail.
                procedure.cancel();
                return;
            }
            procedure.next();
            ASSERT_EQ(procedure.end(), CorrectionEnd::Ok);
            // storeResult writes the chosen type and the position text into the record the
            // controller passed, checked after the start.
            procedure.storeResult(record);
        };
        const Status started = rig.controller.aMessungStarten();
        // The procedure runs exactly once in both branches; a cancel is not followed by a second
        // dialog.
        EXPECT_EQ(dialogs, 1);
        if (confirm) {
            ASSERT_TRUE(started) << started.error();
            EXPECT_TRUE(rig.controller.GetMessungLaeuft());
            EXPECT_EQ(rig.current.GetKorrArt(), 2);
            EXPECT_EQ(rig.current.GetKorrText(kFilterA), "FOH-Platz, Mischpult");
        } else {
            EXPECT_FALSE(started);
            EXPECT_FALSE(rig.controller.GetMessungLaeuft());
            ASSERT_EQ(rig.ui.asked().size(), 1u);
            // rfind with position 0 tests a prefix: the message begins with the correction-missing
            // text and may go on.
            EXPECT_EQ(rig.ui.asked()[0].text.rfind(GetText(kTextCorrectionMissing), 0), 0u);
        }
    }
}

TEST(StartMeasurement, RecordsRegulationFileMarkersAndRunsWithOneInput) {
    RunControllerRig rig;
    // Two-input mode is set up before the start so the switch to a single input is visible.
    rig.settings.audio.inputAssign = 3;
    rig.post(kCmdInputAssign, 3);
    rig.makeReady();
    rig.current.SetVeranstaltung("Open Air");
    rig.start();

    RunController& c = rig.controller;
    EXPECT_TRUE(c.GetMessungLaeuft());
    EXPECT_EQ(rig.steps.searchesEnded, 1);  // the test signal never plays into a measurement
    EXPECT_EQ(c.statusMessung(), kStatusMessungRunning);
    // Controller, engine settings and the last audio restart must all agree on input 1.
    EXPECT_EQ(c.InputAssign(), 1);
    EXPECT_EQ(rig.engine.InputAssign(), 1);
    EXPECT_EQ(rig.steps.audioRestarts.back(), 1);

    // The clock has not moved since the start, so this equals the start time.
    const TDateTime now = rig.clock.NowCorrected();
    EXPECT_EQ(rig.settings.run.messung, kMarkerRunning);
    EXPECT_TRUE(rig.settings.run.laeuft);
    EXPECT_EQ(rig.settings.run.start, now);
    // The markers reached the settings file at once.
    SettingsStore reread(rig.store.file());
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.readInteger("Messung", -1), kMarkerRunning);
    EXPECT_TRUE(reread.readBool("Laeuft", false));

    // The protocol file is named from the start time on the virtual clock and lies in the user
    // folder.
    const std::string file = (rig.userPfad / "2026-05-12_20-00-00.dzm").string();
    EXPECT_EQ(rig.running.GetSaveName(), file);
    EXPECT_EQ(rig.settings.run.lastProt, file);
    EXPECT_EQ(rig.running.GetVorschrift(), "DIN 15905-5");
    EXPECT_EQ(rig.running.GetVeranstaltung(), "Open Air");
    EXPECT_EQ(rig.running.GetStartTime(), now);
    // The DIN regulation forces the Leq and peak slots into the protocol, keeps short Leq for
    // information, with limits 99 and 135 and C-weighted peak.
    EXPECT_TRUE(rig.running.ForceProt(kSlotLeq));
    EXPECT_TRUE(rig.running.ProtInfo(kSlotLeqK));
    EXPECT_TRUE(rig.running.ForceProt(kSlotPeak));
    EXPECT_EQ(rig.running.GetMaxLEQ(), 99);
    EXPECT_EQ(rig.running.GetMaxPeak(), 135);
    EXPECT_EQ(rig.running.GetFilter(kSlotPeak), kFilterC);
    // The check "before" is the calibration (newer than any check), "after" is empty.
    EXPECT_EQ(rig.running.GetOffTimeVor(), rig.current.GetCalTime());
    EXPECT_EQ(rig.running.GetOffTimeNach(), 0.0);
    EXPECT_EQ(rig.running.GetWerteAnzahl(), 0);
    EXPECT_EQ(rig.running.GetSmsCount(), 0);

    // The memo starts with the start time followed by text 40, then the file path.
    ASSERT_GE(c.Memo().size(), 2u);
    EXPECT_EQ(c.Memo()[0], "20:00:00" + GetText(40));
    EXPECT_EQ(c.Memo()[1], file);

    // A second start is refused while the first runs.
    EXPECT_FALSE(c.aFreeStart());
}

TEST(StartMeasurement, DinQuickStartSelectsTheBuiltInRegulation) {
    RunControllerRig rig;
    TDZPreset other = dinPreset();
    other.vor = "Eigene Vorgabe";
    // The other regulation differs in name and Leq duration, so the return to DIN shows in both.
    other.messungen[kSlotLeq].Dauer = -900;
    rig.makeReady(140.0, other);
    // The handler's folders do not exist under the temporary home, so the quick start has no
    // preset file to read.
    TDZPresetHandler handler(rig.home.root() / "none", rig.home.root() / "none-user", "D3z!m");

    EXPECT_TRUE(rig.controller.mmMDIN(handler));
    EXPECT_EQ(rig.controller.ActiveRegulation(), dinPreset());
    EXPECT_EQ(rig.running.GetVorschrift(), "DIN 15905-5");
    // 1800 s is the DIN Leq duration, replacing the other regulation's value.
    EXPECT_EQ(rig.running.GetLEQDauer(), 1800);
}

}  // namespace
}  // namespace dezimo::test
