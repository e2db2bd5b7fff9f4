// While a measurement runs: value records and blocks go into the running record exactly once,
// limit-state changes become events, and the stop modes end the run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/control/CommandCodes.h"
#include "app/control/RunTexts.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "data/FileDialogPort.h"
#include "tests/app/RunControllerRig.h"

namespace dezimo::test {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

TEST(ValueRecords, EachNumberIsStoredExactlyOnce) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    const TDateTime t0 = rig.clock.NowCorrected();

    rig.meter.clips = 5;
    rig.publishValue(1, t0 + 10 * kSecond, 90.0);
    rig.post(kCmdValueRecords, 1);
    rig.post(kCmdValueRecords, 1);  // the same notification again
    rig.meter.clips = 8;
    rig.publishValue(2, t0 + 20 * kSecond, 91.0);
    rig.publishValue(3, t0 + 30 * kSecond, 92.0);
    rig.post(kCmdValueRecords, 3);  // two at once
    rig.post(kCmdValueRecords, 3);
    rig.post(kCmdValueRecords, 2);  // an older number: nothing new

    ASSERT_EQ(rig.running.GetWerteAnzahl(), 3);
    for (int i = 0; i < 3; ++i) {
        const TSaveIT6 w = rig.running.GetWert(i);
        EXPECT_EQ(w.id, i + 1);
        EXPECT_NEAR(+w.leq, 90.0 + i, 1e-9);
    }
    // Overloads since the previous stored value: 5, then 3 for record 2 and none for record 3.
    EXPECT_EQ(rig.running.GetWert(0).clipCount, 5);
    EXPECT_EQ(rig.running.GetWert(1).clipCount, 3);
    EXPECT_EQ(rig.running.GetWert(2).clipCount, 0);
    // The display record gets the newest record of each new notification.
    EXPECT_EQ(rig.shown.GetWerteAnzahl(), 2);
}

TEST(ValueRecords, NothingIsStoredOutsideAMeasurement) {
    RunControllerRig rig;
    rig.makeReady();
    rig.publishValue(1, rig.clock.NowCorrected(), 90.0);
    rig.post(kCmdValueRecords, 1);
    EXPECT_EQ(rig.running.GetWerteAnzahl(), 0);
    EXPECT_EQ(rig.shown.GetWerteAnzahl(), 0);

    // A notification from before the start that is handled after it: its record is older.
    rig.publishValue(2, rig.clock.NowCorrected(), 91.0);
    rig.commands.PostCommand(kCmdValueRecords, 2);
    rig.start();
    EXPECT_EQ(rig.running.GetWerteAnzahl(), 0);
}

TEST(ValueRecords, ACalculatorResetDuringTheRunStartsANewSeriesOfNumbers) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    const TDateTime t0 = rig.clock.NowCorrected();
    for (int id = 1; id <= 3; ++id) {
        rig.publishValue(id, t0 + id * 10 * kSecond, 90.0);
    }
    rig.post(kCmdValueRecords, 3);
    rig.levels.ResetWerteCreate();  // the calculator was reset: numbering starts at 1 again
    rig.publishValue(1, t0 + 40 * kSecond, 95.0);
    rig.post(kCmdValueRecords, 1);
    ASSERT_EQ(rig.running.GetWerteAnzahl(), 4);
    EXPECT_NEAR(+rig.running.GetWert(3).leq, 95.0, 1e-9);
}

// The numbers of a series decide, not the local time stamps: when summer time ends the hour from
// 2:00 to 3:00 comes twice, when it begins the clock jumps an hour ahead. Records every ten
// minutes from 0:00 to 2:00 UTC on the days of the changes in Europe/Berlin.
TEST(ValueRecords, AClockStepInEitherDirectionLosesNoRecord) {
    const char* const previousTz = std::getenv("TZ");
    const std::string keptTz = previousTz != nullptr ? previousTz : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    for (const int month : {10, 3}) {
        SCOPED_TRACE(month == 10 ? "summer time ends" : "summer time begins");
        RunControllerRig rig;
        const std::int64_t midnightUtc =
            unixMsFromDateTime(encodeDateTime({2026, month, month == 10 ? 25 : 29, 0, 0, 0, 0}));
        rig.clock.setUtcMs(midnightUtc - 60'000);
        rig.makeReady();
        rig.start();
        std::vector<TDateTime> stamps;
        for (int id = 1; id <= 13; ++id) {
            const std::time_t utc = static_cast<std::time_t>((midnightUtc + (id - 1) * 600'000) / 1000);
            std::tm local{};
            ::localtime_r(&utc, &local);
            stamps.push_back(encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                             local.tm_hour, local.tm_min, local.tm_sec, 0}));
            rig.clock.setUtcMs(midnightUtc + (id - 1) * 600'000);
            rig.publishValue(id, stamps.back(), 90.0 + id);
            rig.post(kCmdValueRecords, id);
        }
        ASSERT_EQ(rig.running.GetWerteAnzahl(), 13);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(rig.running.GetWert(i).id, i + 1);
            EXPECT_EQ(+rig.running.GetWert(i).TimeStamp, stamps[i]);
        }
        // The seventh record, at 1:00 UTC, is stamped 2:00 again (October) or 3:00 after 1:50 (March).
        EXPECT_EQ(decodeDateTime(stamps[6]).hour, month == 10 ? 2 : 3);
        EXPECT_EQ(decodeDateTime(stamps[5]).hour, month == 10 ? 2 : 1);
    }
    if (previousTz != nullptr) {
        ::setenv("TZ", keptTz.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// After a reset the calculator counts from 1 again; its first records may carry the numbers of
// records already stored, alone or in one notification with the records before them.
TEST(ValueRecords, RecordsAfterACalculatorResetAreKeptWhateverTheirNumbers) {
    struct Case {
        const char* name;
        int storedBefore;  // records 1.. stored before the reset
        int newRecords;    // records 1.. after it, notified at once
    };
    const Case cases[] = {{"the first new record shares the last number", 1, 1},
                          {"a notification of three after three stored", 3, 3},
                          {"more new records than stored before", 2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunControllerRig rig;
        rig.makeReady();
        rig.start();
        const TDateTime t0 = rig.clock.NowCorrected();
        for (int id = 1; id <= c.storedBefore; ++id) {
            rig.publishValue(id, t0 + id * 10 * kSecond, 90.0);
            rig.post(kCmdValueRecords, id);
        }
        rig.levels.ResetWerteCreate();
        for (int id = 1; id <= c.newRecords; ++id) {
            rig.publishValue(id, t0 + (c.storedBefore + id) * 10 * kSecond, 95.0);
        }
        rig.post(kCmdValueRecords, c.newRecords);
        rig.post(kCmdValueRecords, c.newRecords);  // repeated: nothing more
        ASSERT_EQ(rig.running.GetWerteAnzahl(), c.storedBefore + c.newRecords);
        EXPECT_NEAR(+rig.running.GetWert(c.storedBefore).leq, 95.0, 1e-9);
        EXPECT_EQ(rig.running.GetWert(c.storedBefore).id, 1);
    }
}

TEST(Blocks, AClosedBlockIsStoredOnceWithItsOverloads) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.meter.clips = 4;
    rig.publishBlock(1, eveningAt(0), eveningAt(30), 97.0);
    rig.post(kCmdBlockClosed, 1);
    rig.post(kCmdBlockClosed, 1);
    ASSERT_EQ(rig.running.GetNumBlocks(), 1);
    TBlockDaten7 b;
    ASSERT_TRUE(rig.running.GetBlock(0, b));
    EXPECT_NEAR(+b.leq, 97.0, 1e-9);
    EXPECT_EQ(b.clipCount, 4);
    EXPECT_EQ(rig.shown.GetNumBlocks(), 1);
}

// Limit events: the begin of an exceedance (state becomes 2) and its end (state leaves 2).
struct LimitEventCase {
    const char* name;
    int code;
    int slot;
    bool measuring;
    int leqDauer;  // of the regulation: > 0 fixed blocks
    std::vector<int> states;
    std::vector<std::string> expected;  // event texts, "B" = begin, "E" = end, with the label
    bool inRecord;
};

void PrintTo(const LimitEventCase& c, std::ostream* out) {
    *out << c.name;
}

class LimitEventTable : public ::testing::TestWithParam<LimitEventCase> {};

TEST_P(LimitEventTable, BeginsAndEndsBecomeSpecialEvents) {
    const LimitEventCase& c = GetParam();
    RunControllerRig rig;
    TDZPreset regulation = dinPreset();
    regulation.messungen[kSlotLeq].Dauer = c.leqDauer;
    rig.makeReady(140.0, regulation);
    rig.current.SetProtStatus(2, 1, 2);  // what every start writes; here also for the idle cases
    if (c.measuring) {
        rig.start();
    }
    const std::string label = TDZPresetHandler::GetInfo(regulation, c.slot);

    for (const int s : c.states) {
        rig.post(c.code, s);
    }

    std::vector<std::string> expected;
    for (const std::string& e : c.expected) {
        expected.push_back(GetText(e == "B" ? 896 : 897) + " " + label);
    }
    std::vector<std::string> listed;  // event list, oldest first, without the time
    for (auto it = rig.controller.EventList().rbegin(); it != rig.controller.EventList().rend(); ++it) {
        listed.push_back(it->substr(10));  // "HH:MM:SS: "
    }
    EXPECT_EQ(listed, expected);
    std::vector<std::string> recorded;
    for (int i = 0; i < rig.running.GetSmsCount(); ++i) {
        recorded.push_back(rig.running.GetSms(i).meldung);
    }
    EXPECT_EQ(recorded, c.inRecord ? expected : std::vector<std::string>{});
    // Only begins carry a balloon, and only while measuring.
    std::vector<std::string> balloons;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (c.measuring && c.expected[i] == "B") {
            balloons.push_back(expected[i]);
        }
    }
    EXPECT_EQ(rig.display.balloons, balloons);
    EXPECT_TRUE(rig.questionTexts().empty());  // never a message window
}

INSTANTIATE_TEST_SUITE_P(
    Slots, LimitEventTable,
    ::testing::Values(
        LimitEventCase{
            "peak_begin_end", kCmdPeakState, kSlotPeak, true, 1800, {0, 1, 2, 2, 1, 0}, {"B", "E"}, true},
        LimitEventCase{
            "peak_idle_only_in_the_list", kCmdPeakState, kSlotPeak, false, 1800, {2, 0}, {"B", "E"}, false},
        LimitEventCase{
            "leq_short_begin_end", kCmdLeqKState, kSlotLeqK, true, 1800, {2, 1, 2}, {"B", "E", "B"}, true},
        LimitEventCase{"leq_short_idle_nothing", kCmdLeqKState, kSlotLeqK, false, 1800, {2, 0}, {}, false},
        LimitEventCase{"leq_fixed_blocks_no_end", kCmdLeqState, kSlotLeq, true, 1800, {2, 0}, {"B"}, true},
        LimitEventCase{"leq_sliding_end", kCmdLeqState, kSlotLeq, true, -1800, {1, 2, 0}, {"B", "E"}, true},
        LimitEventCase{"warning_is_no_event", kCmdLeqState, kSlotLeq, true, -1800, {1, 0, 1}, {}, true}),
    [](const ::testing::TestParamInfo<LimitEventCase>& info) { return std::string(info.param.name); });

// Recordings of loud moments belong to a measurement: the peak slot's exceedances outside one
// are listed but record nothing.
TEST(LimitEvents, AnExceedanceStartsARecordingOnlyDuringAMeasurement) {
    for (const bool measuring : {false, true}) {
        SCOPED_TRACE(measuring ? "measuring" : "idle");
        RunControllerRig rig;
        rig.settings.recorder.recordOnExceedance = true;
        rig.makeReady();
        rig.current.SetProtStatus(2, 1, 2);
        if (measuring) {
            rig.start();
        }
        rig.post(kCmdPeakState, 2);
        EXPECT_FALSE(rig.controller.EventList().empty());
        EXPECT_EQ(rig.steps.recordingsStarted, measuring ? 1 : 0);
    }
}

TEST(LimitEvents, ASlotOutsideTheProtocolGivesNoEvent) {
    RunControllerRig rig;
    TDZPreset regulation = dinPreset();
    regulation.messungen[kSlotLeqK].Status = kStatusOff;
    rig.makeReady(140.0, regulation);
    rig.start();
    rig.post(kCmdLeqKState, 2);
    EXPECT_TRUE(rig.controller.EventList().empty());
}

TEST(Memo, FirstLeqExceedanceInAFixedBlockWritesLabelLimitAndTime) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.calculator.leqHighTime = eveningAt(12, 34);
    rig.post(kCmdLeqOverLimitInBlock, 2);
    EXPECT_EQ(rig.controller.Memo().back(),
              rig.running.GetLEQLabel(kLangGerman) + " > 99 dB " + GetText(575) + " 20:12:34");
}

TEST(EngineErrors, AreReportedAndTheCalculatorIsRestarted) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.post(kCmdEngineError, 0);
    rig.post(kCmdEngineError, 1);
    rig.post(kCmdEngineError, 2);
    rig.post(kCmdEngineError, 17);
    rig.post(kCmdEngineError, 20);
    EXPECT_EQ(rig.calculator.restarts, 1);
    std::vector<std::string> recorded;
    for (int i = 0; i < rig.running.GetSmsCount(); ++i) {
        recorded.push_back(rig.running.GetSms(i).meldung);
    }
    EXPECT_EQ(recorded,
              (std::vector<std::string>{"Calcer Global Crash", "Calcer Global Restart", "Record Data Problem",
                                        "Record First Assign Crash", "17", "3"}));
    EXPECT_TRUE(rig.controller.GetMessungLaeuft());  // the measurement goes on
    EXPECT_TRUE(rig.questionTexts().empty());

    // Outside a measurement the serious ones also show a message window.
    RunControllerRig idle;
    idle.post(kCmdEngineError, 1);
    EXPECT_EQ(idle.questionTexts(), std::vector<std::string>{"Record Data Problem"});
}

TEST(ApproachAlarm, PostsOnceWhenAMonitoredLevelComesCloseAndAgainAfterItLeft) {
    RunControllerRig rig;
    rig.settings.display.aeLimit = 3;
    rig.settings.display.aeMode = 4;
    rig.makeReady();
    const auto newLeq = [&](double leqDb) {
        std::lock_guard lock(rig.werte.csWerte);
        rig.werte.LeqMean = meanEnergyOfDb(leqDb);
    };
    newLeq(97.0);  // 99.5 - 97 = 2.5 < 3, but no measurement runs
    rig.post(kCmdNewLevels, kNewLevelsWithValues);
    EXPECT_TRUE(rig.display.approachAlarms.empty());

    rig.start();
    rig.post(kCmdNewLevels, kNewLevelsWithValues);
    rig.post(kCmdNewLevels, kNewLevelsWithValues);
    EXPECT_EQ(rig.display.approachAlarms, std::vector<int>{4});
    newLeq(96.0);  // 3.5 dB below: no longer close
    rig.post(kCmdNewLevels, kNewLevelsWithValues);
    newLeq(98.0);
    rig.post(kCmdNewLevels, kNewLevelsWithValues);
    EXPECT_EQ(rig.display.approachAlarms, (std::vector<int>{4, 4}));
}

TEST(TimedStop, Code52EndsTheMeasurementAndTheFileHoldsItsRecords) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    const TDateTime t0 = rig.clock.NowCorrected();
    rig.publishValue(1, t0 + 10 * kSecond, 96.0, 96.5, 120.0);
    rig.post(kCmdValueRecords, 1);
    rig.clock.advanceMs(15'000);
    // The closing pass: the last value record and the partial block up to the stop.
    rig.calculator.closingPass = [&] {
        rig.publishValue(2, t0 + 15 * kSecond, 97.0, 96.0, 121.0);
        rig.publishBlock(1, t0, t0 + 15 * kSecond, 96.5);
    };

    rig.post(kCmdTimedStop, static_cast<std::int64_t>(StopMode::Timed));

    EXPECT_EQ(rig.calculator.stops, 1);
    EXPECT_FALSE(rig.controller.GetMessungLaeuft());
    EXPECT_EQ(rig.controller.Phase(), RunPhase::Idle);  // finished through the end dialog
    EXPECT_EQ(rig.steps.endDialogs, 1);                 // DIN 15905-5 asks for the check after
    EXPECT_EQ(rig.settings.run.messung, kMarkerFinished);
    EXPECT_FALSE(rig.settings.run.laeuft);
    EXPECT_TRUE(rig.questionTexts().empty());  // a timed stop does not ask

    TDaten loaded(rig.clock);
    ScriptedFileDialogs dialogs;
    ASSERT_EQ(LoadFromFile(loaded, rig.running.GetSaveName(), LoadMode::Full, dialogs),
              LoadResult::Succeeded);
    ASSERT_EQ(loaded.GetWerteAnzahl(), 2);
    const double firstLeq = loaded.GetWert(1).leq;  // packed record: read by value
    EXPECT_NEAR(firstLeq, 97.0, 1e-9);
    ASSERT_EQ(loaded.GetNumBlocks(), 1);
    TBlockDaten7 block;
    ASSERT_TRUE(loaded.GetBlock(0, block));
    EXPECT_EQ(+block.ende, t0 + 15 * kSecond);
    EXPECT_EQ(loaded.GetStopTime(), t0 + 15 * kSecond);
    // Finished files are read-only.
    const auto perms = std::filesystem::status(rig.running.GetSaveName()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);

    // Code 52 outside a measurement does nothing.
    rig.post(kCmdTimedStop, static_cast<std::int64_t>(StopMode::Timed));
    EXPECT_EQ(rig.calculator.stops, 1);
}

TEST(Stop, TheUserIsAskedAndMayContinue) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.ui.addAnswer(MessageButton::Left);  // "Messung fortsetzen"
    rig.controller.aStopMessung();
    EXPECT_TRUE(rig.controller.GetMessungLaeuft());
    ASSERT_EQ(rig.ui.asked().size(), 1u);
    EXPECT_EQ(rig.ui.asked()[0].text, GetText(62));
    EXPECT_EQ(rig.ui.asked()[0].captionId, 63);
    EXPECT_EQ(rig.ui.asked()[0].leftId, 1124);
    EXPECT_EQ(rig.ui.asked()[0].rightId, 208);

    rig.ui.addAnswer(MessageButton::Right);  // "Beenden"
    rig.controller.aStopMessung();
    EXPECT_FALSE(rig.controller.GetMessungLaeuft());
    EXPECT_EQ(rig.calculator.stops, 1);
}

TEST(Stop, TheEndDialogMayKeepTheMeasurementStoppedUntilItFinishes) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.steps.endDialogAnswer.reset();  // the dialog stays open
    rig.controller.StopMessung(StopMode::Timed);
    EXPECT_EQ(rig.controller.Phase(), RunPhase::Stopped);
    EXPECT_EQ(rig.settings.run.messung, kMarkerStopped);
    EXPECT_TRUE(std::filesystem::exists(rig.running.GetSaveName()));  // saved at the stop already

    ASSERT_TRUE(rig.controller.FinishMeasurement(StopMode::Ask, "geheim"));
    EXPECT_EQ(rig.controller.Phase(), RunPhase::Idle);
    EXPECT_EQ(rig.settings.run.messung, kMarkerFinished);
    EXPECT_FALSE(rig.controller.FinishMeasurement(StopMode::Ask, ""));  // nothing left to finish

    TDaten loaded(rig.clock);
    ScriptedFileDialogs dialogs;
    dialogs.addPassword("geheim");
    ASSERT_EQ(LoadFromFile(loaded, rig.running.GetSaveName(), LoadMode::Full, dialogs),
              LoadResult::Succeeded);
    EXPECT_EQ(dialogs.passwordPrompts().size(), 1u);  // the file is encrypted
}

TEST(Stop, ModeTwoFinishesAtOnceWithAnEmergencyCopyInTheDataFolder) {
    RunControllerRig rig;
    rig.makeReady();
    rig.start();
    rig.controller.StopMessung(StopMode::NoAsk);
    EXPECT_EQ(rig.controller.Phase(), RunPhase::Idle);
    EXPECT_EQ(rig.steps.endDialogs, 0);
    const std::filesystem::path copy = rig.basisPfad / "Notstop0.dzm";
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(rig.userPfad / "Notstop0.dzm"));
    EXPECT_TRUE(std::filesystem::exists(rig.running.GetSaveName()));
    // The memo says where the copy is.
    ASSERT_FALSE(rig.controller.Memo().empty());
    EXPECT_EQ(rig.controller.Memo().back(), FillPlaceholder(GetText(924), copy.string()));
}

// The files below `root` that hold a measurement unencrypted: a plain version-13 image, or the
// event name in the UTF-16LE of the measurement files' texts.
std::vector<std::string> plainMeasurementFiles(const std::filesystem::path& root,
                                               const std::u16string& eventName) {
    std::string marker;
    for (const char16_t c : eventName) {
        marker += static_cast<char>(c & 0xFF);
        marker += static_cast<char>(c >> 8);
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.starts_with(std::string("\x0d\0\0\0", 4)) || bytes.find(marker) != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// A protected measurement (its password known from the start, as dezimo-cli has it) never reaches
// the disk unencrypted: not at the stop, not in an emergency copy, not while the end dialog is
// still open, and not when a save fails between the steps.
TEST(Stop, AProtectedMeasurementIsNeverWrittenUnencrypted) {
    enum class Fault { None, TargetFolderGone };
    const struct {
        const char* name;
        StopMode stopMode;
        bool endDialogAnswers;  // false: the dialog stays open (or the program dies in it)
        Fault fault;
        bool emergencyCopy;
    } cases[] = {
        {"finished", StopMode::Timed, true, Fault::None, false},
        {"end dialog still open", StopMode::Timed, false, Fault::None, false},
        {"save fails at the stop", StopMode::Timed, false, Fault::TargetFolderGone, true},
        {"session end", StopMode::NoAsk, false, Fault::None, true},
        {"session end, save fails", StopMode::NoAsk, false, Fault::TargetFolderGone, true},
    };
    const std::string password = "Geheim!";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunControllerRig rig;
        rig.settings.files.recordFolder = (rig.userPfad / "Abend").string();
        std::filesystem::create_directories(rig.settings.files.recordFolder);
        rig.steps.passwordBeforeStop = password;
        rig.steps.endDialogAnswer = c.endDialogAnswers ? std::optional(password) : std::nullopt;
        rig.current.SetVeranstaltung("Geheimkonzert");
        rig.makeReady();
        rig.start();
        rig.publishValue(1, rig.clock.NowCorrected() + 10 * kSecond, 96.0);
        rig.post(kCmdValueRecords, 1);
        if (c.fault == Fault::TargetFolderGone) {
            std::filesystem::remove_all(rig.settings.files.recordFolder);
        }

        rig.controller.StopMessung(c.stopMode);

        EXPECT_EQ(plainMeasurementFiles(rig.home.root(), u"Geheimkonzert"), std::vector<std::string>{});
        std::vector<std::string> saved;
        if (c.fault == Fault::None) {
            saved.push_back(rig.running.GetSaveName());
        }
        const std::filesystem::path copy = rig.basisPfad / "Notstop0.dzm";
        EXPECT_EQ(std::filesystem::exists(copy), c.emergencyCopy);
        if (c.emergencyCopy) {
            saved.push_back(copy.string());
        }
        for (const std::string& file : saved) {
            TDaten loaded(rig.clock);
            ScriptedFileDialogs dialogs;
            dialogs.addPassword(password);
            ASSERT_EQ(LoadFromFile(loaded, file, LoadMode::Full, dialogs), LoadResult::Succeeded) << file;
            EXPECT_EQ(dialogs.passwordPrompts().size(), 1u) << file << " is encrypted";
            EXPECT_EQ(loaded.GetVeranstaltung(), "Geheimkonzert");
            EXPECT_EQ(loaded.GetWerteAnzahl(), 1);
        }
        if (c.fault == Fault::TargetFolderGone && c.stopMode == StopMode::Timed) {
            // The message about the failed save says where the copy is.
            const std::vector<std::string> texts = rig.questionTexts();
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back().find(FillPlaceholder(GetText(924), copy.string())), std::string::npos)
                << texts.back();
        }
    }
}

TEST(InputAssign, TwoInputModeReturnsAfterTheFinish) {
    RunControllerRig rig;
    rig.settings.audio.inputAssign = 3;
    rig.post(kCmdInputAssign, 3);
    rig.makeReady();
    rig.start();
    EXPECT_EQ(rig.controller.InputAssign(), 1);
    rig.controller.StopMessung(StopMode::NoAsk);
    rig.pump();
    EXPECT_EQ(rig.controller.InputAssign(), 3);
    EXPECT_EQ(rig.engine.InputAssign(), 3);
    EXPECT_EQ(rig.settings.audio.inputAssign, 3);
    EXPECT_EQ(rig.steps.audioRestarts, (std::vector<int>{3, 1, 3}));
}

TEST(InputAssign, TwoInputsNeedADeviceThatAllowsThem) {
    RunControllerRig rig;
    rig.settings.audio.ioMode = kIoModeJack;
    rig.settings.audio.asioInputId = 0;
    rig.settings.audio.asioInputIdV = 0;  // the reference input is the measuring input
    rig.post(kCmdInputAssign, 3);
    EXPECT_EQ(rig.controller.InputAssign(), 1);
    rig.settings.audio.asioInputIdV = 1;
    rig.post(kCmdInputAssign, 3);
    EXPECT_EQ(rig.controller.InputAssign(), 3);
}

}  // namespace
}  // namespace dezimo::test
