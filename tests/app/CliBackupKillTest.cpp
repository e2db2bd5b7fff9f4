// A measurement killed at any moment can be rebuilt from its backup: dezimo-cli record runs in
// real time with a one-second value and backup interval and is killed with SIGKILL at random
// moments, some of them right after a backup file has been written to (between the write and
// its sync, or between the value and the header write); each time dezimo-cli restore rebuilds a
// measurement file that loads, whose values are an unbroken run from the start, and that lacks at
// most the values since the last full backup.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/app/BackupKillCheck.h"

namespace dezimo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The backup folder dezimo-cli record names on standard error ("... backup in DIR") once the start
// has created it; empty when that does not happen within five seconds.
fs::path backupFolderNamed(const std::string& errFile) {
    const std::string marker = "backup in ";
    for (int i = 0; i < 500; ++i) {
        const std::string err = readFile(errFile);
        const std::size_t at = err.find(marker);
        const std::size_t end = at == std::string::npos ? at : err.find('\n', at);
        if (end != std::string::npos) {
            const fs::path folder = err.substr(at + marker.size(), end - at - marker.size());
            std::error_code ec;
            if (fs::is_directory(folder, ec)) {
                return folder;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

// One run: record, kill, restore, check. Returns what is wrong, empty when nothing is.
std::string killAndRestore(const KillPlan& plan) {
    ScratchDir dir;
    const std::string env = scratchHome(dir) + "XDG_DATA_HOME=" + shellQuote(dir.file("data")) + " ";
    const auto started = std::chrono::steady_clock::now();
    CliProcess record(
        dir, "record", env, "record",
        {"--generate", "sine:1000:-20", "--realtime", "--interval", "1", "--calibration", "140",
         "--correction", "none", "--seconds", "60", "--no-level-check", "--out", dir.file("m.dzm")});
    const fs::path backup = backupFolderNamed(dir.file("record.err"));
    if (backup.empty()) {
        return "the record named no backup folder";
    }
    waitForKillMoment(backup, plan, started);
    record.signal(SIGKILL);
    const TDateTime killedAt = SystemClock().nowLocal();
    const CliRun killed = record.finish();
    if (killed.exitCode != -1) {
        return "the record ended before the kill: " + killed.err;
    }

    return restoredMeasurementProblem(dir, env, backup, killedAt);
}

TEST(BackupKill, EveryKilledMeasurementIsRestoredUpToItsLastBackup) {
    runKillPlans(killPlans(24, std::uniform_int_distribution<int>(2500, 5000)), 6, killAndRestore);
}

}  // namespace
}  // namespace dezimo::testing
