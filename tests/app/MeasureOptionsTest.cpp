/*
 * These tests check parseMeasureOptions, which turns a command line given as a list of words into
 * MeasureOptions or an error text, and parseStartDateTime. The tests cover the defaults when only
 * a file is named and how each option lands in its engine setting. They also check that every
 * rejected usage produces an error containing a given phrase, and how a start date-time becomes
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/measure/MeasureOptions.h"

namespace dezimo::measure {
namespace {

// Builds the argument vector from string literals, so each case reads like a command line.
std::vector<std::string> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

// The engine counts 8 values a second, as the defaults show: 1800 × 8 = 14400 samples for the
// fixed 30-minute Leq and 10 × 8 = 80 for the short Leq. The weightings are 1, 1, 2 for A, A, C.
// Channels 0, zero offsets and empty optionals stand for "not given".
TEST(MeasureOptions, DefaultsAreTheDinSlots) {
    const Result<MeasureOptions> o = parseMeasureOptions(words({"concert.wav"}));
    ASSERT_TRUE(o.ok()) << o.error();
    const MeasureOptions& m = o.value();
    EXPECT_EQ(m.inputPath, "concert.wav");
    EXPECT_FALSE(m.generator.has_value());
    EXPECT_EQ(m.engine.filter, (std::array<int, 3>{1, 1, 2}));  // A, A, C
    EXPECT_EQ(m.engine.leqSamples, 1800 * 8);                   // fixed 30-minute blocks
    EXPECT_EQ(m.engine.samplesLeqKurz, 10 * 8);                 // 10 s short Leq
    EXPECT_EQ(m.engine.peakSamples, 2);                         // peak
    EXPECT_EQ(m.engine.saveIntervalSec, 10);
    EXPECT_EQ(m.engine.korr, (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(m.channels, 0);
    EXPECT_FALSE(m.realtime);
    EXPECT_FALSE(m.startLocalMs.has_value());
    EXPECT_FALSE(m.seconds.has_value());
    EXPECT_TRUE(m.csvPath.empty());
}

// Each case parses its own words and runs its own check lambda on the result.
TEST(MeasureOptions, EachOptionReachesItsSetting) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const MeasureOptions&)> check;
    };
    // A value may follow as the next word or after "=", and weighting letters are case-insensitive
    // (A = 1, C = 2, "z" = 4). For --leq-time, fixed:N gives N × 8 samples (300 → 2400, 15 → 120),
    // sliding:N the negative (7200 → -57600, 1 → -8), and whole → -2. --short-seconds 5 gives 40.
    // The peak windows impulse, fast and slow give 1680, 6000 and 48000, and their iec- forms the
    // same numbers negated.
    const Case cases[] = {
        {words({"--leq-weighting", "C", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.filter[0], 2); }},
        {words({"--leq-weighting=z", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.filter[0], 4); }},
        {words({"--short-weighting", "C", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.filter[1], 2); }},
        {words({"--peak-weighting", "A", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.filter[2], 1); }},
        {words({"--leq-time", "fixed:300", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.leqSamples, 2400); }},
        {words({"--leq-time", "fixed:15", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.leqSamples, 120); }},
        {words({"--leq-time", "sliding:7200", "f.wav"}),
         [](auto& m) { EXPECT_EQ(m.engine.leqSamples, -57600); }},
        {words({"--leq-time", "sliding:1", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.leqSamples, -8); }},
        {words({"--leq-time", "whole", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.leqSamples, -2); }},
        {words({"--short-seconds", "5", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.samplesLeqKurz, 40); }},
        {words({"--peak-window", "impulse", "f.wav"}),
         [](auto& m) { EXPECT_EQ(m.engine.peakSamples, 1680); }},
        {words({"--peak-window", "fast", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.peakSamples, 6000); }},
        {words({"--peak-window", "slow", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.peakSamples, 48000); }},
        {words({"--peak-window", "iec-fast", "f.wav"}),
         [](auto& m) { EXPECT_EQ(m.engine.peakSamples, -6000); }},
        {words({"--peak-window", "iec-slow", "f.wav"}),
         [](auto& m) { EXPECT_EQ(m.engine.peakSamples, -48000); }},
        {words({"--peak-window", "iec-impulse", "f.wav"}),
         [](auto& m) { EXPECT_EQ(m.engine.peakSamples, -1680); }},
        {words({"--device", "jack:system:capture_1,system:capture_2", "--channels", "2"}),
         [](auto& m) {
             // An ASSERT inside the lambda returns only from the lambda, so std::get is skipped
             // when no device was parsed and the loop goes on.
             ASSERT_TRUE(m.device.has_value());
             // std::get throws if the device holds another kind of selection, which fails the
             // test. A jack value is split at the comma into source and reference port, and a
             // device selection sets realtime.
             const auto& jack = std::get<audio::JackSelection>(*m.device);
             EXPECT_EQ(jack.source, "system:capture_1");
             EXPECT_EQ(jack.referencePort, "system:capture_2");
             EXPECT_TRUE(m.realtime);
             EXPECT_EQ(m.channels, 2);
         }},
        {words({"--device", "pulse:test_sink.monitor"}),
         [](auto& m) {
             ASSERT_TRUE(m.device.has_value());
             EXPECT_EQ(std::get<audio::PulseSelection>(*m.device).source, "test_sink.monitor");
             EXPECT_TRUE(m.realtime);
         }},
        // An ALSA PCM name keeps its own colons and commas.
        {words({"--device", "alsa:plughw:CARD=USB,DEV=0"}),
         [](auto& m) {
             ASSERT_TRUE(m.device.has_value());
             const auto& alsa = std::get<audio::AlsaSelection>(*m.device);
             EXPECT_EQ(alsa.pcm, "plughw:CARD=USB,DEV=0");
             // Both flags come out true when the device text does not mention them.
             EXPECT_TRUE(alsa.measureLeft);
             EXPECT_TRUE(alsa.highRes);
             EXPECT_TRUE(m.realtime);
         }},
        {words({"--device", "alsa"}),
         [](auto& m) { EXPECT_EQ(std::get<audio::AlsaSelection>(*m.device).pcm, "default"); }},
        {words({"--offset", "40", "f.wav"}),
         [](auto& m) {
             // One --offset fills all three slot corrections with the same value; 200, the upper
             // bound, is accepted as well.
             EXPECT_EQ(m.engine.korr, (std::array<double, 3>{40.0, 40.0, 40.0}));
         }},
        {words({"--offset=121.25", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.korr[2], 121.25); }},
        {words({"--offset", "200", "f.wav"}), [](auto& m) { EXPECT_EQ(m.engine.korr[0], 200.0); }},
        {words({"--save-interval", "300", "f.wav"}),
         [](auto& m) { EXPECT_EQ(m.engine.saveIntervalSec, 300); }},
        {words({"--channels", "2", "f.wav"}), [](auto& m) { EXPECT_EQ(m.channels, 2); }},
        {words({"f.wav", "--seconds", "90.5"}), [](auto& m) { EXPECT_EQ(m.seconds, 90.5); }},
        {words({"f.wav", "--csv", "out.csv"}), [](auto& m) { EXPECT_EQ(m.csvPath, "out.csv"); }},
        {words({"f.wav", "--start", "2025-06-01 10:17:23"}),
         [](auto& m) { EXPECT_EQ(m.startLocalMs, 1748773043000); }},
        {words({"--generate", "pink:-30", "--realtime"}),
         [](auto& m) {
             // A generator replaces the input file, so inputPath stays empty; "pink:-30" selects
             // pink noise.
             ASSERT_TRUE(m.generator.has_value());
             EXPECT_EQ(m.generator->kind, audio::SignalKind::PinkNoise);
             EXPECT_TRUE(m.realtime);
             EXPECT_TRUE(m.inputPath.empty());
         }},
        {words({"--generate", "sine:1000:-20", "--seconds", "3600"}),
         [](auto& m) { EXPECT_EQ(m.generator->frequencyHz, 1000.0); }},
        {words({"--help"}), [](auto& m) { EXPECT_TRUE(m.showHelp); }},
        {words({"-h"}), [](auto& m) { EXPECT_TRUE(m.showHelp); }},
    };
    // SCOPED_TRACE prints the words with any failure. An ASSERT failing here ends the whole test,
    // so later cases are not run.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result<MeasureOptions> o = parseMeasureOptions(c.args);
        ASSERT_TRUE(o.ok()) << o.error();
        c.check(o.value());
    }
}

// Only a phrase of each error is matched, so the wording around it may change. The rules shown:
// something to measure; at most one file; not a file and a generator together; a generator needs
// --seconds; flags without values reject "=value"; the offset must lie from 40 to 200 inclusive,
// with "inf" refused as not a number and 1e308 as out of range; sliding and short times from 1 to
// 7200; a save interval from 1 to 86400; 1 or 2 channels; a device with neither a file nor a
// generator.
TEST(MeasureOptions, BadUsageNamesTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // The empty command line comes first: with no input, generator or device there is nothing to
    // measure.
    const Case cases[] = {
        {{}, "nothing to measure"},
        {words({"a.wav", "b.wav"}), "more than one input file"},
        {words({"a.wav", "--generate", "silence", "--seconds", "1"}), "not both"},
        {words({"--generate", "silence"}), "give --seconds"},
        {words({"--generate", "noise:-20", "--realtime"}), "unknown signal 'noise'"},
        {words({"a.wav", "--bogus"}), "unknown option '--bogus'"},
        {words({"a.wav", "-x"}), "unknown option '-x'"},
        {words({"a.wav", "--offset"}), "--offset needs a value"},
        {words({"a.wav", "--realtime=yes"}), "--realtime takes no value"},
        {words({"a.wav", "--offset", "loud"}), "--offset: 'loud' is not a number"},
        // A level offset is a calibration value, the level of a full-scale signal.
        {words({"a.wav", "--offset", "1e308"}), "--offset: the calibration value must lie from 40 to 200 dB"},
        {words({"a.wav", "--offset", "-3.5"}), "from 40 to 200 dB"},
        {words({"a.wav", "--offset", "39.99"}), "from 40 to 200 dB"},
        {words({"a.wav", "--offset=200.01"}), "from 40 to 200 dB"},
        {words({"a.wav", "--offset", "inf"}), "is not a number"},
        {words({"a.wav", "--leq-weighting", "B"}), "not a weighting"},
        {words({"a.wav", "--leq-time", "30min"}), "fixed:SECONDS, sliding:SECONDS or whole"},
        {words({"a.wav", "--leq-time", "sliding:7201"}), "from 1 to 7200"},
        {words({"a.wav", "--leq-time", "sliding:0"}), "from 1 to 7200"},
        {words({"a.wav", "--leq-time", "fixed:90"}), "whole minutes"},
        {words({"a.wav", "--leq-time", "fixed:-60"}), "whole number"},
        {words({"a.wav", "--short-seconds", "0"}), "from 1 to 7200"},
        {words({"a.wav", "--short-seconds", "2.5"}), "whole number"},
        {words({"a.wav", "--peak-window", "medium"}), "peak, impulse, fast or slow"},
        {words({"a.wav", "--save-interval", "0"}), "from 1 to 86400"},
        {words({"a.wav", "--channels", "3"}), "from 1 to 2"},
        {words({"a.wav", "--seconds", "0"}), "above 0"},
        {words({"a.wav", "--csv", ""}), "file name is empty"},
        {words({"a.wav", "--start", "yesterday"}), "not a date-time"},
        {words({"a.wav", "--realtime", "--start", "2025-06-01 10:00"}), "virtual clock"},
        {words({"a.wav", "--device", "jack"}), "give no input file or --generate with it"},
        {words({"--generate", "silence", "--device", "jack:system"}), "give no input file or --generate"},
        {words({"--device", "jack-system"}), "--device: 'jack-system' is not jack"},
        {words({"--device", "pulse:"}), "--device: 'pulse:' is not pulse or pulse:SOURCE"},
        {words({"--device", "alsa:"}), "--device: 'alsa:' is not alsa or alsa:PCM"},
        {words({"--device", "oss:dsp0"}), "--device: 'oss:dsp0' is not jack[:SOURCE[,REFERENCE]], pulse"},
        // A device is measured live, so it has no virtual start.
        {words({"--device", "jack", "--start", "2025-06-01 10:00"}), "virtual clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result<MeasureOptions> o = parseMeasureOptions(c.args);
        ASSERT_FALSE(o.ok());
        EXPECT_NE(o.error().find(c.reason), std::string::npos) << o.error();
    }
}

// The digits are counted as milliseconds from 1970-01-01 00:00 with no zone shift: 2025-06-01 is
// day 20240, so 20240 × 86 400 000 + 37 043 000 (10:17:23) = 1 748 773 043 000. A space or "T"
// separates date and time, and seconds may be left out.
TEST(MeasureOptions, StartDateTimeIsTheWallClockReading) {
    struct Case {
        const char* text;
        std::int64_t ms;  // -1 = invalid
    };
    // Rejected: 29 February in a non-leap year, month 13, hour 24, minute 60, a date with no time,
    // a "/" separator, and trailing text. A fraction of ".5" is also rejected, while ".999" and
    // ".000" are accepted.
    const Case cases[] = {
        {"2025-06-01 10:17:23", 1748773043000},
        {"2025-06-01T10:17:23", 1748773043000},
        {"2025-06-01 10:17", 1748773020000},
        {"2024-02-29 23:59:59.999", 1709251199999},
        {"1999-12-31 00:00:00.000", 946598400000},
        {"2025-02-29 10:00", -1},
        {"2025-13-01 10:00", -1},
        {"2025-06-01 24:00", -1},
        {"2025-06-01 10:60", -1},
        {"2025-06-01 10:17:23.5", -1},
        {"2025-06-01 10:17:23x", -1},
        {"2025-06-01/10:17", -1},
        {"2025-06-01", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<std::int64_t> ms = parseStartDateTime(c.text);
        // A negative expected value marks a text that must fail; otherwise the parse must succeed
        // and hit the value exactly.
        if (c.ms < 0) {
            EXPECT_FALSE(ms.ok());
        } else {
            ASSERT_TRUE(ms.ok()) << ms.error();
            EXPECT_EQ(ms.value(), c.ms);
        }
    }
}

}  // namespace
}  // namespace dezimo::measure
