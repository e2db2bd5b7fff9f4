// The three monitored values against warning and limit levels given in dB: the states, the
// strict comparisons, a missing level, the peak's levels relative to full scale, and which
// changes are posted.
#include "engine/ThresholdStates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace dezimo {
namespace {

// A level in dB as a mean energy with the 3 dB exchange rate: 10^(L / q), q = 3 / log10(2).
double energyOf(double db) {
    return std::pow(2.0, db / 3.0);
}

std::vector<std::pair<int, std::int64_t>> update(ThresholdStates& states, double leq, double leqK,
                                                 double peak) {
    std::atomic<std::uint64_t> dropped{0};
    PendingPosts posts(dropped);
    states.update(leq, leqK, peak, posts);
    std::vector<std::pair<int, std::int64_t>> posted;
    posts.forEach(
        [&](EngineNotification code, std::int64_t arg) { posted.emplace_back(notificationCode(code), arg); });
    return posted;
}

TEST(ThresholdStatesTest, StatesOfTheThreeValues) {
    EngineSettingsValues settings;
    settings.limitCorrected = {99.0, 0.0, 135.0};  // no short-Leq limit
    settings.warnCorrected = {95.0, 0.0, 130.0};
    settings.korr = {0.0, 0.0, 140.0};
    ThresholdStates states;
    states.configure(settings, 2);
    EXPECT_NEAR(states.leqLimit(), energyOf(99.0), 1e-9 * energyOf(99.0));

    // The peak as a sum of 2 squares relative to full scale (140 dB): 135 dB is 10^(-0.5) * 2.
    const double peakLimit = 2.0 * std::pow(10.0, -0.5);
    const double peakWarn = 2.0 * std::pow(10.0, -1.0);
    struct Case {
        double leq;
        double leqK;
        double peak;
        std::vector<std::pair<int, std::int64_t>> posted;
    };
    const Case cases[] = {
        {energyOf(90.0), 0.0, peakWarn * 0.99, {{57, 0}, {56, 0}, {55, 0}}},  // first: all three
        {energyOf(90.0), 0.0, peakWarn * 0.99, {}},
        {energyOf(96.0), 1e-30, peakWarn * 1.01, {{57, 1}, {56, 2}, {55, 1}}},  // any value is over "none"
        {energyOf(99.01), 1e-30, peakLimit * 1.01, {{57, 2}, {55, 2}}},
        {energyOf(96.0), 1e-30, peakLimit * 1.01, {{57, 1}}},
        {energyOf(94.0), 0.0, peakWarn * 0.5, {{57, 0}, {56, 0}, {55, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(update(states, c.leq, c.leqK, c.peak), c.posted);
    }
    states.forget();
    EXPECT_EQ(update(states, energyOf(94.0), 0.0, peakWarn * 0.5),
              (std::vector<std::pair<int, std::int64_t>>{{57, 0}, {56, 0}, {55, 0}}));
}

// A peak level at or above full scale cannot be reached by a sum of squares of the window:
// the limit is a fixed 0.99 and the warning 0.8.
TEST(ThresholdStatesTest, PeakLevelsAtFullScale) {
    EngineSettingsValues settings;
    settings.korr = {0.0, 0.0, 120.0};
    settings.limitCorrected = {0.0, 0.0, 125.0};
    settings.warnCorrected = {0.0, 0.0, 120.0};
    ThresholdStates states;
    states.configure(settings, 48000);
    EXPECT_EQ(update(states, 0.0, 0.0, 0.8),
              (std::vector<std::pair<int, std::int64_t>>{{57, 0}, {56, 0}, {55, 0}}));
    EXPECT_EQ(update(states, 0.0, 0.0, 0.81), (std::vector<std::pair<int, std::int64_t>>{{55, 1}}));
    EXPECT_EQ(update(states, 0.0, 0.0, 0.991), (std::vector<std::pair<int, std::int64_t>>{{55, 2}}));
}

}  // namespace
}  // namespace dezimo
