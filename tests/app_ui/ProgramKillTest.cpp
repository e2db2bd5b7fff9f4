// The desktop program killed in the middle of a measurement loses at most its last save interval:
// it starts a measurement by itself (automatic start) on the generator with a one-second value
// interval, on an X server of the test's own, and is killed with SIGKILL at random moments, half
// of them right after a backup file was written to; each time dezimo-cli restore rebuilds from the
// program's data folder a measurement file that loads, whose values are an unbroken run from the
// start, lacking at most the values since the last full backup.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "data/DzmFile.h"
#include "data/TDaten.h"
#include "records/DzmRecords.h"
#include "tests/app/BackupKillCheck.h"
#include "tests/app_ui/XvfbDisplay.h"

namespace dezimo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A home in which the program starts a measurement by itself: the event data record calibrated an
// hour ago at 140 dB, correction type "none", values every second; the generator's 1 kHz sine;
// automatic file names in a folder of their own; no reminders.
Status prepareHome(const ScratchDir& dir) {
    const fs::path basisPfad = fs::path(dir.file("data")) / "Dezimo_2026";
    fs::create_directories(basisPfad);
    fs::create_directories(dir.file("measurements"));
    fs::create_directories(dir.file("home/.config/Varo Soft"));
    fs::create_directories(dir.file("run"));
    ::chmod(dir.file("run").c_str(), 0700);
    std::ofstream(dir.file("home/.config/Varo Soft/Dezimo2026.conf"))
        << "kalErinnern=false\noffErinnern=false\nAutoStart=true\nAutoFileName=true\nVerzeichnis="
        << dir.file("measurements") << "\nInputSignal=sine:1000:-20\n";

    SystemClock clock;
    TDaten record(clock);
    const TDateTime anHourAgo = clock.NowCorrected() - 1.0 / 24.0;
    record.SetCalVal(140.0);
    record.SetCalTime(anHourAgo);
    record.SetKorrArt(2);
    for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
        record.SetKorrVal(filter, 0.0);
        record.SetKorrTime(filter, anHourAgo);
    }
    record.SetDrawInterval(1);
    return SaveToFile(record, (basisPfad / "Default.dzm").string(), "");
}

// Waits (up to 30 s) until the measurement has begun: its value backup file exists.
bool measurementBegun(const fs::path& basisPfad) {
    for (int i = 0; i < 3000; ++i) {
        std::error_code ec;
        if (fs::exists(basisPfad / "werteBackup1.dzb", ec)) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// One run: start, measure, kill, restore, check. Returns what is wrong, empty when nothing is.
std::string killAndRestore(const std::string& display, const KillPlan& plan) {
    ScratchDir dir;
    if (const Status home = prepareHome(dir); !home) {
        return "the home could not be prepared: " + home.error();
    }
    const std::string env = scratchHome(dir) + "XDG_DATA_HOME=" + shellQuote(dir.file("data")) +
                            " XDG_RUNTIME_DIR=" + shellQuote(dir.file("run")) + " DISPLAY=" + display +
                            " QT_QPA_PLATFORM=xcb ";
    BackgroundProgram program(dir, "dezimo", env, DEZIMO_PROGRAM, {"--welcome-ms=0"});
    const fs::path basisPfad = fs::path(dir.file("data")) / "Dezimo_2026";
    if (!measurementBegun(basisPfad)) {
        program.signal(SIGKILL);
        return "no measurement began: " + program.finish().err;
    }
    waitForKillMoment(basisPfad, plan, std::chrono::steady_clock::now());
    program.signal(SIGKILL);
    const TDateTime killedAt = SystemClock().nowLocal();
    const CliRun killed = program.finish();
    if (killed.exitCode != -1) {
        return "the program ended before the kill: " + killed.err;
    }
    return restoredMeasurementProblem(dir, env, basisPfad, killedAt);
}

TEST(ProgramKill, EveryKilledMeasurementIsRestoredUpToItsLastBackup) {
    DEZIMO_REQUIRE_XVFB();
    const XvfbDisplay x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    runKillPlans(killPlans(8, std::uniform_int_distribution<int>(2500, 5000)), 4,
                 [&x](const KillPlan& plan) { return killAndRestore(x.display(), plan); });
}

}  // namespace
}  // namespace dezimo::testing
