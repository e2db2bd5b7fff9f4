// The input meter: RMS window, peak return, hold and peak reset, over-range counting, resets,
// notifications, and the scheduling thread on a virtual clock.
#include "engine/VuThread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace dezimo {
namespace {

struct Levels {
    double peak1, peak2, rms1, rms2;
};

class VuThreadTest : public ::testing::Test {
protected:
    SampleRings rings;
    EngineSettingsValues settings;
    CommandQueue queue;
    VirtualClock clock{1'700'000'000'000};
    TVuThread vu{clock, rings, settings, &queue};

    // The meter starts with a reset request; take it, as the thread's first turn does.
    void SetUp() override { ASSERT_FALSE(vu.RunTurn()); }

    // Requests a full reset and lets a turn take it (a reset skips the samples already stored).
    void resetMeter() {
        vu.resetLevelCalc();
        EXPECT_FALSE(vu.RunTurn());
    }

    void store(const std::vector<double>& ch1, const std::vector<double>* ch2 = nullptr) {
        StoreFrames(rings, planarLayout(ch1.data(), ch2 ? ch2->data() : nullptr), TSampleFormat::sfFloat64,
                    static_cast<int>(ch1.size()), false, ch2 != nullptr);
    }

    // Stores `signal` in 50 ms portions with one meter turn after each, as the live thread does.
    void play(const std::vector<double>& signal, const std::vector<double>* second = nullptr) {
        constexpr std::size_t kTurn = 2400;
        for (std::size_t start = 0; start < signal.size(); start += kTurn) {
            const std::size_t n = std::min(kTurn, signal.size() - start);
            std::vector<double> part(signal.begin() + start, signal.begin() + start + n);
            if (second != nullptr) {
                std::vector<double> part2(second->begin() + start, second->begin() + start + n);
                store(part, &part2);
            } else {
                store(part);
            }
            ASSERT_TRUE(vu.RunTurn());
        }
    }

    Levels levels() {
        Levels l{};
        vu.getLevels(l.peak1, l.peak2, l.rms1, l.rms2);
        return l;
    }

    static std::vector<double> sine(int n, double hz, double amplitude) {
        std::vector<double> out(n);
        for (int i = 0; i < n; ++i) {
            out[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kSampleRate);
        }
        return out;
    }
};

TEST_F(VuThreadTest, FullScaleSineReadsPeakOneAndRmsOfItsEnergyMean) {
    const auto s = sine(6000, 1000.0, 1.0);

    // Half the window filled: the sum covers 3000 of 6000 slots.
    play(std::vector<double>(s.begin(), s.begin() + 3000));
    double energy = 0.0;
    for (int i = 0; i < 3000; ++i) {
        energy += s[i] * s[i];
    }
    EXPECT_NEAR(levels().rms1, std::sqrt(energy / 6000.0), 1e-12);

    play(std::vector<double>(s.begin() + 3000, s.end()));
    for (int i = 3000; i < 6000; ++i) {
        energy += s[i] * s[i];
    }
    const Levels l = levels();
    EXPECT_NEAR(l.peak1, 1.0, 1e-12);
    EXPECT_NEAR(l.rms1, std::sqrt(energy / 6000.0), 1e-12);
    EXPECT_NEAR(l.rms1, std::sqrt(0.5), 1e-9);
    EXPECT_EQ(l.peak2, 0.0);
    EXPECT_EQ(l.rms2, 0.0);

    // The window slides: 125 ms of half amplitude replace the full-scale sine completely.
    play(sine(6000, 1000.0, 0.5));
    EXPECT_NEAR(levels().rms1, 0.5 * std::sqrt(0.5), 1e-9);
}

TEST_F(VuThreadTest, PeakReturnsWithTheReturnTime) {
    struct Case {
        double rlz;
        double seconds;
    };
    for (const Case c : {Case{1.0, 1.0}, Case{0.25, 0.5}, Case{2.0, 1.0}, Case{5.0, 3.0}}) {
        SCOPED_TRACE(c.rlz);
        settings.rlz = c.rlz;
        resetMeter();
        std::vector<double> click(2400, 0.0);
        click[0] = -1.0;  // one full-scale sample
        play(click);
        EXPECT_EQ(levels().peak1, 1.0);
        play(std::vector<double>(static_cast<std::size_t>(c.seconds * kSampleRate), 0.0));
        // The latch holds squares: the amplitude falls to 1/e in 2 x the return time.
        EXPECT_NEAR(levels().peak1, std::exp(-c.seconds / (2.0 * c.rlz)), 1e-12);
    }
    EXPECT_NEAR(std::exp(-0.5), 0.607, 1e-3);
}

TEST_F(VuThreadTest, HoldKeepsThePeakUntilAResetWithNewSamples) {
    settings.rlz = 0.0;
    resetMeter();
    play({0.0, 0.8, -0.3});
    play(std::vector<double>(48000 * 10, 0.1));
    EXPECT_DOUBLE_EQ(levels().peak1, 0.8);

    vu.resetPeakLatch();
    EXPECT_FALSE(vu.RunTurn());  // no new samples: nothing taken yet
    EXPECT_DOUBLE_EQ(levels().peak1, 0.8);
    play({0.25});
    EXPECT_DOUBLE_EQ(levels().peak1, 0.25);
    play({0.125});
    EXPECT_DOUBLE_EQ(levels().peak1, 0.25);  // the request was taken once
}

TEST_F(VuThreadTest, PeakResetStaysPendingWhileAReturnTimeIsSet) {
    settings.rlz = 1.0;
    resetMeter();
    play({0.5});
    vu.resetPeakLatch();
    play({0.0});
    EXPECT_NEAR(levels().peak1, 0.5 * std::exp(-0.5 / 48000.0), 1e-15);
}

TEST_F(VuThreadTest, CountsOverRangeSamplesOnlyWithOneInput) {
    struct Case {
        double value;
        int counted;
    };
    // |x| above about 0.98995 of full scale is over range (x^2 > 0.98).
    const Case cases[] = {{0.995, 10}, {-0.995, 10}, {0.9899, 0}, {0.99, 10}, {1.0, 10}, {0.5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        resetMeter();
        std::vector<double> run(100, 0.0);
        std::fill(run.begin() + 40, run.begin() + 50, c.value);
        play(run);
        EXPECT_EQ(vu.InputClipCounter.load(), c.counted);
    }

    // Two inputs: no counting at all.
    settings.inputAssign = 3;
    resetMeter();
    const std::vector<double> loud(100, 1.0);
    play(loud, &loud);
    EXPECT_EQ(vu.InputClipCounter.load(), 0);

    // The run controller may clear the counter at a measurement start; counting goes on.
    settings.inputAssign = 1;
    resetMeter();
    play(loud);
    vu.InputClipCounter.store(0);
    play({0.999, 0.0});
    EXPECT_EQ(vu.InputClipCounter.load(), 1);
}

TEST_F(VuThreadTest, TwoInputsMeterBothChannels) {
    settings.inputAssign = 3;
    resetMeter();
    const auto ch1 = sine(6000, 500.0, 0.5);
    const auto ch2 = sine(6000, 1500.0, 0.25);
    play(ch1, &ch2);
    const Levels l = levels();
    EXPECT_NEAR(l.peak1, 0.5, 1e-12);
    EXPECT_NEAR(l.peak2, 0.25, 1e-12);
    EXPECT_NEAR(l.rms1, 0.5 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(l.rms2, 0.25 * std::sqrt(0.5), 1e-9);

    // Back to one input: channel 2 reads 0 even though the ring holds data.
    settings.inputAssign = 1;
    resetMeter();
    play(ch1, &ch2);
    EXPECT_EQ(levels().peak2, 0.0);
    EXPECT_EQ(levels().rms2, 0.0);
}

TEST_F(VuThreadTest, ResetSkipsOldSamplesAndClearsResults) {
    play(sine(4800, 1000.0, 1.0));
    EXPECT_GT(levels().rms1, 0.1);
    store(std::vector<double>(2400, 1.0));  // arrives before the reset is taken

    queue.drain();
    vu.resetLevelCalc();
    EXPECT_FALSE(vu.RunTurn());  // the old samples are skipped
    const Levels l = levels();
    EXPECT_EQ(l.peak1, 0.0);
    EXPECT_EQ(l.rms1, 0.0);
    EXPECT_EQ(vu.InputClipCounter.load(), 0);

    // Without audio nothing is posted and the results stay.
    EXPECT_FALSE(vu.RunTurn());
    EXPECT_TRUE(queue.drain().empty());

    play(std::vector<double>(2400, 0.25));
    EXPECT_DOUBLE_EQ(levels().peak1, 0.25);
    EXPECT_NEAR(levels().rms1, 0.25 * std::sqrt(2400.0 / 6000.0), 1e-12);
}

TEST_F(VuThreadTest, ReadsAcrossTheRingEnd) {
    store(std::vector<double>(kRingLength - 1000));
    resetMeter();
    play(std::vector<double>(6000, -0.5));
    EXPECT_EQ(rings.InWritePos.load(), 5000);
    EXPECT_DOUBLE_EQ(levels().peak1, 0.5);
    EXPECT_NEAR(levels().rms1, 0.5, 1e-12);
    // Silence drains the window again; a sum that ends at or below 0 publishes 0.
    play(std::vector<double>(6000, 0.0));
    EXPECT_LT(levels().rms1, 1e-7);
}

TEST_F(VuThreadTest, AMeterMoreThanARingBehindMeasuresWhatIsStillInTheRing) {
    store(std::vector<double>(100, 0.9));
    store(std::vector<double>(kRingLength, 0.1));  // 15 s without a turn: the 0.9 are overwritten
    EXPECT_TRUE(vu.RunTurn());
    EXPECT_DOUBLE_EQ(levels().peak1, 0.1);
    EXPECT_NEAR(levels().rms1, 0.1, 1e-12);  // a whole window of the newest samples
}

TEST_F(VuThreadTest, PostsARepaintAfterTurnsWithSamples) {
    store({0.1, 0.2});
    EXPECT_TRUE(vu.RunTurn());
    auto commands = queue.drain();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, 16);
    EXPECT_EQ(commands[0].arg, 2);

    settings.notificationsOn = false;
    store({0.1});
    EXPECT_TRUE(vu.RunTurn());
    EXPECT_TRUE(queue.drain().empty());
}

TEST_F(VuThreadTest, ThreadTurnsEveryPeriodOfTheClock) {
    vu.Start();
    // The thread's first turn takes the initial reset, which skips what was stored before it,
    // so keep audio flowing while the virtual clock advances.
    bool posted = false;
    for (int i = 0; i < 500 && !posted; ++i) {
        store(std::vector<double>(100, 0.5));
        clock.advanceMs(kMeterPeriodMs);
        posted = queue.waitForCommand(10);
    }
    vu.Terminate();
    ASSERT_TRUE(posted);
    EXPECT_DOUBLE_EQ(levels().peak1, 0.5);
}

}  // namespace
}  // namespace dezimo
