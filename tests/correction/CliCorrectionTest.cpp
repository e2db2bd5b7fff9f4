// dezimo-cli correction run as a program on two-channel recordings written with libsndfile: the
// two-microphone factors against the nominal weightings of IEC 61672-1, with both microphones
// calibrated by dezimo-cli calibrate first, as a user would; and the refusals.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>

#include "tests/app/CliRunner.h"

namespace dezimo {
namespace {

using testing::runCliCommand;
using testing::ScratchDir;

constexpr int kRate = 48000;

double numberAfter(const std::string& out, const std::string& label) {
    const std::size_t at = out.find(label);
    return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + label.size()));
}

double sine(double hz, double amplitude, std::int64_t n) {
    return amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / kRate);
}

double power(double db) {
    return std::pow(10.0, db / 10.0);
}

// Calibrates M (channel 1) or R (channel 2) on `wav`; the calibration value.
double calibrate(const ScratchDir& dir, const std::string& wav, bool reference) {
    std::vector<std::string> args = {wav, "--level", "94", "--no-log"};
    if (reference) {
        args.push_back("--reference");
    }
    const testing::CliRun run = runCliCommand(dir, "", "calibrate", args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return numberAfter(run.out, "calibration value: ");
}

TEST(CliCorrection, TwoMicrophoneFactorsMatchTheNominalWeightings) {
    ScratchDir dir;
    // Both microphones on the same calibrator: a 1 kHz tone of the same amplitude on both inputs.
    const std::string calibrator = dir.file("calibrator.wav");
    ASSERT_TRUE(testing::writeAudioFile(calibrator, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, 30 * kRate,
                                        [](std::int64_t n, int) { return sine(1000.0, 0.1, n); }));
    const double calM = calibrate(dir, calibrator, false);
    const double calR = calibrate(dir, calibrator, true);
    ASSERT_TRUE(std::isfinite(calM) && std::isfinite(calR));

    // M hears a 1 kHz tone; R, at the louder place, the same tone g times stronger plus a 125 Hz
    // tone of amplitude b. IEC 61672-1 Table 3 (nominal): at 1 kHz A = C = 0 dB; at 125 Hz
    // A = -16.1 dB, C = -0.2 dB. The factor of a weighting W is then
    //   10 log10(g^2 + (b/a)^2 W(125 Hz)), so for A = +2.5 dB and C = +4.0 dB:
    const double wantA = 2.5, wantC = 4.0;
    const double wA = power(-16.1), wC = power(-0.2);
    const double x = (power(wantC) - power(wantA)) / (wC - wA);  // (b/a)^2
    const double g2 = power(wantA) - x * wA;
    const double wantZ = 10.0 * std::log10(g2 + x);
    const double a = 0.05;
    const double g = std::sqrt(g2), b = a * std::sqrt(x);
    const std::string recording = dir.file("comparison.wav");
    ASSERT_TRUE(testing::writeAudioFile(
        recording, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, 40 * kRate, [&](std::int64_t n, int channel) {
            return channel == 0 ? sine(1000.0, a, n) : sine(1000.0, a * g, n) + sine(125.0, b, n);
        }));
    const testing::CliRun run = runCliCommand(dir, "", "correction",
                                              {recording, "--calibration-m", std::to_string(calM),
                                               "--calibration-r", std::to_string(calR), "--duration", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NEAR(numberAfter(run.out, "correction A: "), wantA, 0.05) << run.out;
    EXPECT_NEAR(numberAfter(run.out, "correction C: "), wantC, 0.05) << run.out;
    // Both inputs are weighted alike, so calibrating each at 1 kHz (A-weighted) leaves Z right too.
    EXPECT_NEAR(numberAfter(run.out, "correction Z: "), wantZ, 0.05) << run.out;
    // M: a sine of amplitude 0.05 is -29.03 dBFS RMS in every weighting at 1 kHz.
    EXPECT_NEAR(numberAfter(run.out, "measuring microphone M: A "), 20 * std::log10(a / std::sqrt(2.0)),
                0.05);
    // The warning names the largest factor, Z's 4.06 dB.
    ASSERT_NEAR(wantZ, 4.06, 0.005);
    EXPECT_NE(run.err.find("positive factor (4.1 dB)"), std::string::npos) << run.err;
}

TEST(CliCorrection, RefusedRecordingsAndBadUsage) {
    ScratchDir dir;
    const std::string quiet = dir.file("quiet.wav");
    ASSERT_TRUE(testing::writeAudioFile(
        quiet, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, 20 * kRate,
        [](std::int64_t n, int ch) { return sine(1000.0, ch == 0 ? 0.1 : 0.001, n); }));
    const std::string jump = dir.file("jump.wav");
    ASSERT_TRUE(testing::writeAudioFile(jump, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, 20 * kRate,
                                        [](std::int64_t n, int ch) {
                                            const double r = n < 8 * kRate ? 0.1 : 0.05;  // R 6 dB quieter
                                            return sine(1000.0, ch == 0 ? 0.1 : r, n);
                                        }));
    const std::string mono = dir.file("mono.wav");
    ASSERT_TRUE(testing::writeAudioFile(mono, SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 1, 20 * kRate,
                                        [](std::int64_t n, int) { return sine(1000.0, 0.1, n); }));
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{quiet, "--duration", "15"}, 1, "input level too low"},
        {{jump, "--duration", "15"}, 1, "level fluctuation"},
        {{jump, "--duration", "15", "--min-level", "-40"}, 1, "level fluctuation"},
        {{quiet, "--duration", "15", "--min-level", "-70"}, 0, ""},
        {{quiet, "--duration", "30"}, 1, "input level too low"},
        {{jump, "--duration", "30", "--min-level", "-70", "--music"}, 2, "60 or 120"},
        {{mono}, 1, "has only one"},
        {{quiet, "--duration", "20"}, 2, "--duration"},
        {{quiet, "--min-level", "-30"}, 2, "--min-level"},
        {{quiet, "--calibration-m", "20"}, 2, "--calibration-m"},
        {{}, 2, "two-channel audio file"},
    };
    for (const auto& c : cases) {
        const testing::CliRun run = runCliCommand(dir, "", "correction", c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A recording shorter than the duration.
    const testing::CliRun shortRun =
        runCliCommand(dir, "", "correction", {quiet, "--min-level", "-70", "--duration", "30"});
    EXPECT_EQ(shortRun.exitCode, 1);
    EXPECT_NE(shortRun.err.find("ended before the 30 s"), std::string::npos) << shortRun.err;
}

}  // namespace
}  // namespace dezimo
