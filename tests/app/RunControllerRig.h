#pragma once
// A run controller with everything around it headless: records, settings and folders in a
// temporary home, a virtual clock, scripted answers, and a display that keeps what it is told.
// The engine is either the level values alone (filled by the test as the calculator would) with
// a calculator that only counts what it is asked, or the real level calculator driven pass by
// pass on the virtual clock. The meter only reports what the test sets.

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/control/RunController.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "common/UserInterfacePort.h"
#include "data/TDaten.h"
#include "engine/Calcer.h"
#include "engine/LevelConversions.h"
#include "engine/SampleRings.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo::test {

// 2026-05-12 20:00:00 on a clock whose local time equals UTC.
inline std::int64_t eveningUtcMs(int minute = 0, int second = 0) {
    return unixMsFromDateTime(encodeDateTime({2026, 5, 12, 20, minute, second, 0}));
}

struct FakeCalculator final : CalculatorControl {
    int resets = 0;
    int stops = 0;
    int restarts = 0;
    TDateTime leqHighTime = 0.0;
    std::function<void()> closingPass;  // what the calculator publishes when it stops

    void ResetCalculation(std::int64_t) override { ++resets; }
    bool StopAndWait(int) override {
        ++stops;
        if (closingPass) {
            closingPass();
        }
        return true;
    }
    TDateTime GetLeqHighTime() const override { return leqHighTime; }
    void Restart(std::int64_t) override { ++restarts; }
};

struct FakeMeter final : InputMeter {
    double rms = 0.1;  // -20 dBFS
    std::int32_t clips = 0;
    double MeasuringRms() override { return rms; }
    std::int32_t ClipCounter() const override { return clips; }
    void ResetClipCounter() override { clips = 0; }
};

struct TestSteps final : RunSteps {
    using RunSteps::RunSteps;
    std::vector<int> audioRestarts;
    int endDialogs = 0;
    std::optional<std::string> endDialogAnswer = std::string();
    std::string passwordBeforeStop;
    std::function<void(TDaten&)> correctionDialog;
    std::optional<std::string> saveDialogAnswer;  // cancelled when none
    int saveDialogs = 0;
    int recordingsStarted = 0;
    int searchesEnded = 0;

    std::string FilePasswordBeforeStop() const override { return passwordBeforeStop; }
    void RestartAudioInput(int inputAssign) override { audioRestarts.push_back(inputAssign); }
    std::optional<std::string> ShowEndDialog(bool) override {
        ++endDialogs;
        return endDialogAnswer;
    }
    std::optional<std::string> AskRecordFileName() override {
        ++saveDialogs;
        return saveDialogAnswer;
    }
    std::vector<RecorderEvent> StartRecording(const std::string& /*recordFileName*/) override {
        ++recordingsStarted;
        return {};
    }
    void EndLoudestPlaceSearch() override { ++searchesEnded; }
    void RunCorrectionDialog(TDaten& current) override {
        if (correctionDialog) {
            correctionDialog(current);
        }
    }
};

struct RecordingDisplay final : RunDisplay {
    std::vector<std::string> balloons;
    std::vector<int> approachAlarms;
    void Balloon(const std::string& text, TDateTime) override { balloons.push_back(text); }
    void ApproachAlarm(int aeMode) override { approachAlarms.push_back(aeMode); }
};

enum class EngineKind { Fake, Real };

struct RunControllerRig {
    explicit RunControllerRig(EngineKind kind = EngineKind::Fake) : realEngine(kind == EngineKind::Real) {}

    bool realEngine;
    bool german = SetCurrentLang(kLangGerman);
    TemporaryHome home;
    std::filesystem::path basisPfad = home.root() / ".local/share/Dezimo_2026";
    std::filesystem::path userPfad = home.root() / "Documents/Dezimo_2026";
    bool foldersMade =
        std::filesystem::create_directories(basisPfad) && std::filesystem::create_directories(userPfad);

    VirtualClock clock{eveningUtcMs(), 0};
    TDaten current{clock};
    TDaten running{clock};
    TDaten shown{clock};
    RunEngineSettings engine{current, dinPreset(), 1, 1.0};
    WerteVars werte;
    TWertCreate levels{werte, clock};
    FakeCalculator calculator;
    SampleRings rings;
    CommandQueue commands;
    TCalcer calcer{clock, rings, werte, &levels, &engine, &commands};
    SteppedCalculator stepped{calcer, clock};
    FakeMeter meter;
    AudioFlags audio;
    ScriptedUserInterface ui;
    DezimoSettings settings = defaultSettings(userPfad);
    SettingsStore store{home.root() / ".config/Varo Soft/Dezimo2026.conf"};
    TestSteps steps{clock, ui, settings, RunFolders{basisPfad, userPfad}};
    RecordingDisplay display;
    RunController controller{
        RunEnvironment{clock, current, running, shown, engine, levels,
                       realEngine ? static_cast<CalculatorControl&>(stepped) : calculator, meter, audio,
                       commands, ui, settings, store, steps, display, RunFolders{basisPfad, userPfad}}};

    // Audio running, the measuring microphone calibrated an hour ago with this input at
    // `calibrationDb` (the level of a full-scale signal), correction type "none" determined an
    // hour ago, the regulation applied and the offsets set.
    void makeReady(double calibrationDb = 140.0, const TDZPreset& regulation = dinPreset()) {
        audio.set(InputRunning, true);
        const TDateTime anHourAgo = clock.NowCorrected() - 1.0 / 24.0;
        current.SetCalVal(calibrationDb);
        current.SetCalTime(anHourAgo);
        settings.calibration.kalIoMode = settings.audio.ioMode;
        settings.calibration.kalIoId = settings.audio.waveId;
        settings.calibration.kalC1 = settings.audio.kanal;
        current.SetKorrArt(2);
        for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
            current.SetKorrVal(filter, 0.0);
            current.SetKorrTime(filter, anHourAgo);
        }
        EXPECT_TRUE(controller.ApplySettings(regulation));
        controller.ApplyLevelOffsets();
        pump();
    }

    // Starts without the input-level check and handles what the start posted.
    void start() {
        const Status started = controller.aFreeStart();
        ASSERT_TRUE(started) << started.error();
        pump();
    }

    // Hands every queued command to the controller, as the program's main loop does.
    void pump() {
        for (int round = 0; round < 100; ++round) {
            const std::vector<Command> queued = commands.drain();
            if (queued.empty()) {
                return;
            }
            for (const Command& c : queued) {
                controller.HandleCommand(c.code, c.arg);
            }
        }
    }

    // Real engine: feeds `seconds` of a 1 kHz sine of peak amplitude `amplitude` (full scale
    // 1.0) in 25 ms passes, handing the notifications to the controller after each pass.
    void feedSine(double seconds, double amplitude) {
        constexpr int kPass = kSampleRate / 40;
        std::vector<double> buffer(kPass);
        const auto passes = static_cast<std::int64_t>(std::llround(seconds * 40.0));
        for (std::int64_t p = 0; p < passes; ++p) {
            for (int i = 0; i < kPass; ++i) {
                const double phase =
                    2.0 * M_PI * 1000.0 * static_cast<double>((m_samplesFed + i) % kSampleRate) / kSampleRate;
                buffer[i] = amplitude * std::sin(phase);
            }
            m_samplesFed += kPass;
            StoreFrames(rings, planarLayout(buffer.data()), TSampleFormat::sfFloat64, kPass, false, false);
            clock.advanceMs(kCalcerPeriodMs);
            calcer.RunPass(clock.utcMs());
            pump();
        }
    }

    void post(int code, std::int64_t arg) {
        commands.PostCommand(code, arg);
        pump();
    }

    // Publishes value record `id` as the calculator does, with levels in dB (peak over a
    // 2-sample window without offset).
    void publishValue(std::int32_t id, TDateTime time, double leqDb, double leqKDb = 0.0,
                      double peakDb = 0.0) {
        std::lock_guard lock(werte.csWerte);
        werte.PeakSamples = 2;
        werte.OffsetPeak = 0.0;
        werte.SaveShared = TSaveIT6{id,
                                    0,
                                    time,
                                    0,
                                    2.0 * std::pow(10.0, peakDb / 10.0),
                                    meanEnergyOfDb(leqKDb),
                                    meanEnergyOfDb(leqDb)};
        levels.AddValue();
    }

    // Publishes the last closed block as the calculator does.
    void publishBlock(std::int32_t id, TDateTime start, TDateTime ende, double leqDb) {
        std::lock_guard lock(werte.csWerte);
        TBlockDaten7 b;
        b.id = id;
        b.start = start;
        b.ende = ende;
        b.next = ende;
        b.leq = meanEnergyOfDb(leqDb);
        b.remark.assign("---");
        werte.BlockShared = b;
    }

    std::int64_t m_samplesFed = 0;

    std::vector<std::string> questionTexts() const {
        std::vector<std::string> texts;
        for (const auto& q : ui.asked()) {
            texts.push_back(q.text);
        }
        return texts;
    }
};

inline TDateTime eveningAt(int minute, int second = 0) {
    return dateTimeFromUnixMs(eveningUtcMs(minute, second));
}

}  // namespace dezimo::test
