// The offline measurement in its pipeline of two threads (source and weighting filters beside
// the calculator's sums) against the same measurement on one thread: every value and block
// record, compared as record images, and the end of a run by a failing source or by the caller.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/measure/MeasureSession.h"
#include "audio/PinkNoise.h"
#include "audio/SampleSource.h"

namespace dezimo::measure {
namespace {

// Pink noise whose level steps every 7 s through -6, -26 and -46 dBFS and digital silence, as
// 64-bit floats in one or two channels (channel 2 at half the amplitude). With `failAt` >= 0
// the read that would pass that frame fails after delivering the frames before it.
class SteppedPink final : public audio::SampleSource {
public:
    SteppedPink(int channels, std::int64_t frames, std::int64_t failAt = -1)
        : m_channels(channels), m_frames(frames), m_failAt(failAt), m_block(2 * audio::kMaxBlockFrames) {}

    int channelCount() const override { return m_channels; }
    std::int64_t totalFrames() const override { return m_frames; }
    std::string describe() const override { return "stepped pink noise"; }
    Result<audio::SourceBlock> read(int maxFrames) override {
        if (m_position == m_failAt) {
            return Error{"read error at frame " + std::to_string(m_failAt)};
        }
        std::int64_t end = std::min(m_frames, m_position + maxFrames);
        if (m_failAt >= 0) {
            end = std::min(end, m_failAt);
        }
        const int n = static_cast<int>(end - m_position);
        for (int i = 0; i < n; ++i, ++m_position) {
            static constexpr double kGain[4] = {0.5, 0.05, 0.005, 0.0};
            const double v = kGain[(m_position / (7 * kSampleRate)) % 4] * m_pink.next();
            m_block[static_cast<std::size_t>(i) * m_channels] = v;
            if (m_channels == 2) {
                m_block[static_cast<std::size_t>(i) * 2 + 1] = 0.5 * v;
            }
        }
        return audio::SourceBlock{m_block.data(), TSampleFormat::sfFloat64, m_channels, n};
    }

private:
    int m_channels;
    std::int64_t m_frames;
    std::int64_t m_failAt;
    std::int64_t m_position = 0;
    audio::PinkNoise m_pink;
    std::vector<double> m_block;
};

// The records as their bytes, in the order they came.
class RecordImages final : public RecordSink {
public:
    void valueRecord(const TSaveIT6& record) override { add('V', &record, sizeof record); }
    void blockRecord(const TBlockDaten7& block) override { add('B', &block, sizeof block); }
    std::vector<std::string> images;
    int values = 0;
    int blocks = 0;

private:
    void add(char kind, const void* data, std::size_t size) {
        (kind == 'V' ? values : blocks) += 1;
        images.emplace_back(1, kind);
        images.back().append(static_cast<const char*>(data), size);
    }
};

struct MeasuredRun {
    RecordImages records;
    Status status;
    std::uint64_t lost = 0;
};

// One offline run; `stopAfterFrames` >= 0 stops it from the tick callback.
MeasuredRun measure(audio::SampleSource& source, bool pipeline, std::int64_t stopAfterFrames = -1) {
    MeasureOptions options;  // DIN 15905-5 slots
    options.engine.korr = {115.0, 115.0, 115.0};
    options.engine.limitCorrected = {99.0, 99.0, 135.0};
    options.engine.warnCorrected = {97.0, 97.0, 133.0};
    options.engine.leqSamples = 5 * 60 * 8;  // 5-minute blocks: a dozen closed blocks an hour
    options.startLocalMs = 1748773043000;    // 2025-06-01 10:17:23
    options.offlinePipeline = pipeline;
    MeasuredRun run;
    MeasureSession session(options, source, run.records);
    run.status = session.runOffline(
        [&](std::int64_t frames) { return stopAfterFrames < 0 || frames < stopAfterFrames; });
    run.lost = session.lostSamples();
    return run;
}

void expectSameRuns(const MeasuredRun& pipelined, const MeasuredRun& single) {
    EXPECT_EQ(pipelined.status.ok(), single.status.ok());
    if (!pipelined.status.ok() && !single.status.ok()) {
        EXPECT_EQ(pipelined.status.error(), single.status.error());
    }
    EXPECT_EQ(pipelined.records.values, single.records.values);
    EXPECT_EQ(pipelined.records.blocks, single.records.blocks);
    ASSERT_EQ(pipelined.records.images.size(), single.records.images.size());
    for (std::size_t i = 0; i < single.records.images.size(); ++i) {
        EXPECT_EQ(pipelined.records.images[i], single.records.images[i]) << "record " << i;
    }
    EXPECT_EQ(pipelined.lost, 0u);
    EXPECT_EQ(single.lost, 0u);
}

struct LengthCase {
    int channels;
    std::int64_t frames;
};

// An hour of one channel, ten minutes of two, and lengths that end inside a 25 ms tick or on
// its edge.
TEST(MeasurePipelineTest, RecordsEqualTheOneThreadRunBitForBit) {
    for (const LengthCase c : {LengthCase{1, 3600LL * kSampleRate}, LengthCase{2, 600LL * kSampleRate},
                               LengthCase{1, 61 * kSampleRate + 7}, LengthCase{1, 2400}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s), " << c.frames << " frames");
        SteppedPink first(c.channels, c.frames);
        SteppedPink second(c.channels, c.frames);
        const MeasuredRun pipelined = measure(first, true);
        const MeasuredRun single = measure(second, false);
        ASSERT_TRUE(single.status.ok());
        EXPECT_GT(single.records.values, 0);
        expectSameRuns(pipelined, single);
    }
    // The hour closes twelve 5-minute blocks and 360 value records in both runs.
    SteppedPink hour(1, 3600LL * kSampleRate);
    const MeasuredRun run = measure(hour, true);
    EXPECT_EQ(run.records.blocks, 13);  // the first ends at 10:20, the last at the stop
    EXPECT_EQ(run.records.values, 361);
}

// A read error ends the run with that error after the samples before it, with the stop tick's
// records, in both forms alike; so does a stop by the caller. Neither waits for the other stage.
TEST(MeasurePipelineTest, FailingSourceAndCallerStopEndTheRunAsOnOneThread) {
    for (const std::int64_t failAt :
         {std::int64_t{0}, std::int64_t{1200}, std::int64_t{95LL * kSampleRate + 13}}) {
        SCOPED_TRACE(failAt);
        SteppedPink first(1, 600LL * kSampleRate, failAt);
        SteppedPink second(1, 600LL * kSampleRate, failAt);
        const MeasuredRun pipelined = measure(first, true);
        const MeasuredRun single = measure(second, false);
        ASSERT_FALSE(pipelined.status.ok());
        EXPECT_EQ(pipelined.status.error(), "read error at frame " + std::to_string(failAt));
        expectSameRuns(pipelined, single);
    }
    SteppedPink first(1, 600LL * kSampleRate);
    SteppedPink second(1, 600LL * kSampleRate);
    const MeasuredRun pipelined = measure(first, true, 42LL * kSampleRate);
    const MeasuredRun single = measure(second, false, 42LL * kSampleRate);
    ASSERT_TRUE(pipelined.status.ok());
    EXPECT_EQ(pipelined.records.values, 5);  // 10:17:30 ... 10:18:00, and the stop's at 10:18:05
    expectSameRuns(pipelined, single);
}

}  // namespace
}  // namespace dezimo::measure
