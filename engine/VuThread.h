#pragma once
// `TVuThread`: the input meter. Every 50 ms it reads the new samples of the input rings (from
// its own read position, independently of the level calculator) and computes per channel a
// 125 ms RMS and a peak with a slow return, unweighted and relative to full scale 1.0. In
// one-input mode it also counts over-range samples (x^2 > 0.98) in `InputClipCounter`.
//
// Time: `RunTurn()` is one turn of the meter; its arithmetic depends only on the number of new
// samples, not on the time. The thread started by `Start` only calls it every 50 ms on the
// injectable clock; tests call it directly.
//
// Thread affinity: `RunTurn` runs on one thread at a time (the meter thread, or the caller when
// the thread is not started). `getLevels`, `resetLevelCalc`, `resetPeakLatch` and
// `InputClipCounter` may be used from any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "common/Clock.h"
#include "common/CommandSink.h"
#include "engine/EngineSettings.h"
#include "engine/SampleRings.h"

namespace dezimo {

// Samples in the meter's RMS window (125 ms).
inline constexpr int kMeterRmsSamples = 6000;
// Period of the meter's turns.
inline constexpr std::int64_t kMeterPeriodMs = 50;
// A squared sample above this counts as over range (|x| above about 0.98995).
inline constexpr double kClipSquareThreshold = 0.98;

class TVuThread {
public:
    // The meter reads `InputAssign`, `UseSecondIn` and `RLZ` from `settings` at every reset and
    // posts its repaint notifications to `sink` (may be null).
    TVuThread(Clock& clock, SampleRings& rings, const EngineSettings& settings, CommandSink* sink);
    ~TVuThread();  // terminates and joins the thread when it runs

    TVuThread(const TVuThread&) = delete;
    TVuThread& operator=(const TVuThread&) = delete;

    // Starts the scheduling thread (once). Terminate stops and joins it.
    void Start();
    void Terminate();

    // One turn: a pending reset first, then the samples that arrived since the last turn.
    // Returns true when there were new samples (and the repaint was posted).
    bool RunTurn();

    // The published results (linear, full scale 1.0); channel 2 is 0 with one input.
    void getLevels(double& peak1, double& peak2, double& rms1, double& rms2);
    // Requests a full reset at the next turn (re-reads channel mode and return time, skips old
    // samples, clears everything including InputClipCounter).
    void resetLevelCalc() { resetRequest.store(true); }
    // Requests that the peak latches be cleared; taken at the next turn with new samples while
    // the return time is 0 (hold), and kept pending while a return time is set.
    void resetPeakLatch() { peakResetRequest.store(true); }

    // Over-range samples since the last reset, or since the run controller set it to 0.
    std::atomic<std::int32_t> InputClipCounter{0};

private:
    void threadLoop();
    void DoReset();  // under csLevel
    // The `count` samples from the reader's position on.
    template <bool kTwo>
    void processSamples(std::int32_t count);

    Clock& m_clock;
    SampleRings& m_rings;
    const EngineSettings& m_settings;
    CommandSink* m_sink;

    std::atomic<bool> peakResetRequest{false};
    std::atomic<bool> resetRequest{true};
    RingReader m_reader;
    bool doTwo = false;
    bool useSecond = false;  // latched at the reset; informational only
    double RuecklaufZeit = 0.0;
    std::array<double, kMeterRmsSamples> rmsa1{};
    std::array<double, kMeterRmsSamples> rmsa2{};
    std::int32_t maxIndexRms = kMeterRmsSamples - 1;
    std::int32_t rmsIndex = 0;
    double rmsVal1 = 0.0, rmsVal2 = 0.0;
    double peakLatch1 = 0.0, peakLatch2 = 0.0;
    // Published results, under csLevel.
    double outPeak1 = 0.0, outPeak2 = 0.0, outRms1 = 0.0, outRms2 = 0.0;
    std::mutex csLevel;

    std::thread m_thread;
    std::atomic<bool> m_terminate{false};
};

}  // namespace dezimo
