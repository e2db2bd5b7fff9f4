// A measurement killed at any moment can be rebuilt from its backup: dezimo-cli record runs in
// real time with a one-second value and backup interval and is killed with SIGKILL at random
// moments, some of them right after a backup file has been written to (between the write and
// its sync, or between the value and the header write); each time dezimo-cli restore rebuilds a
// measurement file that loads, whose values are an unbroken run from the start, and that lacks at
// most the values since the last full backup.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "common/Clock.h"
#include "data/DzmImage.h"
#include "tests/app/CliRunner.h"

namespace dezimo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kSecond = 1.0 / 86400.0;

// When a run is killed: after a random time, or at the first write to a file of this name
// (beginning) after that time.
struct KillPlan {
    std::chrono::milliseconds after;
    std::string onWriteTo;  // empty: at the random time itself
};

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

// Waits until `after` has passed, then (with a file name) until that file is written to.
void waitForKillMoment(const fs::path& folder, const KillPlan& plan,
                       std::chrono::steady_clock::time_point started) {
    std::this_thread::sleep_until(started + plan.after);
    if (plan.onWriteTo.empty()) {
        return;
    }
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(fd, folder.c_str(), IN_MODIFY);
    const auto limit = std::chrono::steady_clock::now() + 5s;
    alignas(inotify_event) char buffer[4096];
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < limit) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            seen = seen || (e->len > 0 && std::string(e->name).rfind(plan.onWriteTo, 0) == 0);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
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

    const CliRun restore = runCliCommand(dir, env, "restore", {backup.string(), "--out", dir.file("r.dzm")});
    if (restore.exitCode != 0) {
        return "restore failed: " + restore.err + restore.out;
    }
    const std::string bytes = readFile(dir.file("r.dzm"));
    const Result<ParsedImage> parsed =
        parseFileImage(Bytes(bytes.begin(), bytes.end()), LoadMode::Full, TsaveItHeader13{});
    if (!parsed) {
        return "the restored file does not load: " + parsed.error();
    }
    const std::vector<TSaveIT6>& values = parsed.value().content.werte;
    if (values.empty()) {
        return "no values restored";
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].id != static_cast<int>(i) + 1) {
            return "value " + std::to_string(i) + " has the id " + std::to_string(values[i].id);
        }
        const double step = i == 0 ? 1.0 : (values[i].TimeStamp - values[i - 1].TimeStamp) / kSecond;
        if (step < 0.9 || step > 1.1) {
            return "value " + std::to_string(i) + " is " + std::to_string(step) + " s after the one before";
        }
    }
    // Full backups come when more than a second has passed since the last one: with every second
    // value. What was measured since the last full backup (up to two seconds) may be missing,
    // nothing before it; the rest of the bound is slack for a busy machine.
    const double lacking = (killedAt - values.back().TimeStamp) / kSecond;
    if (lacking > 3.0) {
        return "the last restored value is " + std::to_string(lacking) + " s older than the kill";
    }
    return {};
}

TEST(BackupKill, EveryKilledMeasurementIsRestoredUpToItsLastBackup) {
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayMs(2500, 5000);
    const std::array<std::string, 4> targets = {"", "werteBackup", "DatenBackup", ""};
    std::vector<KillPlan> plans;
    for (int i = 0; i < 24; ++i) {
        plans.push_back({std::chrono::milliseconds(delayMs(random)), targets[i % targets.size()]});
    }
    constexpr std::size_t kParallel = 6;
    for (std::size_t first = 0; first < plans.size(); first += kParallel) {
        std::vector<std::string> problems(kParallel);
        std::vector<std::thread> runs;
        for (std::size_t k = 0; k < kParallel && first + k < plans.size(); ++k) {
            runs.emplace_back([&, k] { problems[k] = killAndRestore(plans[first + k]); });
        }
        for (std::thread& t : runs) {
            t.join();
        }
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const KillPlan& plan = plans[first + k];
            EXPECT_EQ(problems[k], "") << "killed after " << plan.after.count() << " ms"
                                       << (plan.onWriteTo.empty() ? "" : " at a write to " + plan.onWriteTo);
        }
    }
}

}  // namespace
}  // namespace dezimo::testing
