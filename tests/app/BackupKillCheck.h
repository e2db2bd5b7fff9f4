#pragma once
// The check of a measurement killed while it was being backed up: the kill moment (after a random
// time, or at a write to a backup file) and the measurement file dezimo-cli restore rebuilds from
// the backup folder, which must load and hold an unbroken run of values from the start up to at
// most the last full backup before the kill.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "data/DzmImage.h"
#include "tests/app/CliRunner.h"

namespace dezimo::testing {

inline constexpr double kSecond = 1.0 / 86400.0;

// When a run is killed: after a random time, or at the first write to a file of this name
// (beginning) after that time.
struct KillPlan {
    std::chrono::milliseconds after;
    std::string onWriteTo;  // empty: at the random time itself
};

// Waits until `after` has passed, then (with a file name) until that file is written to.
inline void waitForKillMoment(const std::filesystem::path& folder, const KillPlan& plan,
                              std::chrono::steady_clock::time_point started) {
    std::this_thread::sleep_until(started + plan.after);
    if (plan.onWriteTo.empty()) {
        return;
    }
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(fd, folder.c_str(), IN_MODIFY);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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

// Rebuilds the measurement file from `backup` with dezimo-cli restore and checks it against a
// kill at `killedAt` (local time). Returns what is wrong, empty when nothing is.
inline std::string restoredMeasurementProblem(const ScratchDir& dir, const std::string& env,
                                              const std::filesystem::path& backup, TDateTime killedAt) {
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

// `count` kill plans: delays drawn from `delayMs` (fixed seed), every second plan killing at a write
// to a value or header backup file.
inline std::vector<KillPlan> killPlans(int count, std::uniform_int_distribution<int> delayMs) {
    std::mt19937 random(20261213);
    const std::string targets[] = {"", "werteBackup", "DatenBackup", ""};
    std::vector<KillPlan> plans;
    for (int i = 0; i < count; ++i) {
        plans.push_back({std::chrono::milliseconds(delayMs(random)), targets[i % 4]});
    }
    return plans;
}

// Carries out `plans` with `run` (which returns what is wrong, empty when nothing is), `parallel`
// at a time, and reports every problem with its plan.
inline void runKillPlans(const std::vector<KillPlan>& plans, std::size_t parallel,
                         const std::function<std::string(const KillPlan&)>& run) {
    for (std::size_t first = 0; first < plans.size(); first += parallel) {
        std::vector<std::string> problems(parallel);
        std::vector<std::thread> runs;
        for (std::size_t k = 0; k < parallel && first + k < plans.size(); ++k) {
            runs.emplace_back([&, k] { problems[k] = run(plans[first + k]); });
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

}  // namespace dezimo::testing
