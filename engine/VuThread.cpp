/*
 * Runs the input meter: a thread wakes every 50 ms on the injectable clock and calls RunTurn.
 * RunTurn first applies a pending reset under csLevel, then decays or clears the peak latches. It
 * feeds each new ring sample into a 6000-slot running sum of squares and a squared-peak latch,
 * advances the reader, and publishes square roots under csLevel for getLevels. Requests from other
 * threads arrive as atomic flags and are taken only at the start of a turn.
 */
#include "engine/VuThread.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNotifications.h"

namespace dezimo {

TVuThread::TVuThread(Clock& clock, SampleRings& rings, const EngineSettings& settings, CommandSink* sink)
    : m_clock(clock), m_rings(rings), m_settings(settings), m_sink(sink) {}

TVuThread::~TVuThread() {
    Terminate();
}

void TVuThread::Start() {
    if (m_thread.joinable()) {
        return;
    }
    // Cleared before the thread is created, so a flag left by an earlier Terminate does not end
    // the new loop at once.
    m_terminate.store(false);
    m_thread = std::thread([this] { threadLoop(); });
}

void TVuThread::Terminate() {
    if (!m_thread.joinable()) {
        return;
    }
    // The flag is set before the sleepers are woken, so the loop sees it after sleepUntil returns
    // early; join then waits for a running turn to finish.
    m_terminate.store(true);
    m_clock.wakeSleepers();
    m_thread.join();
}

void TVuThread::threadLoop() {
    std::int64_t due = m_clock.utcMs() + kMeterPeriodMs;
    while (!m_terminate.load()) {
        if (!m_clock.sleepUntil(due)) {
            continue;  // woken early: check the terminate request
        }
        RunTurn();
        due += kMeterPeriodMs;
        const std::int64_t now = m_clock.utcMs();
        // Turns stay on a fixed 50 ms grid. For example, with due at 1100 the turn ends, due
        // becomes 1150, and now reads 1230, so the next turn is set to 1280 and the missed 1150
        // and 1200 are dropped.
        if (due <= now) {
            due = now + kMeterPeriodMs;  // skip turns that were missed, do not catch up
        }
    }
}

void TVuThread::DoReset() {
    InputClipCounter.store(0);
    useSecond = m_settings.UseSecondIn();
    RuecklaufZeit = m_settings.RLZ();
    doTwo = m_settings.InputAssign() == 3;
    // Per the header, this skips old samples, so the cleared window fills only from input that
    // arrives after the reset.
    m_reader.skipStored(m_rings);
    rmsa1.fill(0.0);
    rmsa2.fill(0.0);
    maxIndexRms = kMeterRmsSamples - 1;
    rmsIndex = 0;
    rmsVal1 = rmsVal2 = 0.0;
    peakLatch1 = peakLatch2 = 0.0;
    outRms1 = outRms2 = 0.0;
    outPeak1 = outPeak2 = 0.0;
    resetRequest.store(false);
}

template <bool kTwo>
void TVuThread::processSamples(std::int32_t count) {
    const double* ring1 = m_rings.InRing1.get();
    const double* ring2 = m_rings.InRing2.get();
    std::int32_t pos = m_reader.pos();
    for (std::int32_t i = 0; i < count; ++i) {
        const double x1 = loadSample(ring1, pos);
        const double sq1 = x1 * x1;
        // Sliding sum: the square leaving the window slot is subtracted and the new one added, so
        // no turn re-sums all 6000 values.
        rmsVal1 -= rmsa1[rmsIndex];
        rmsa1[rmsIndex] = sq1;
        rmsVal1 += sq1;
        if constexpr (kTwo) {
            const double x2 = loadSample(ring2, pos);
            const double sq2 = x2 * x2;
            rmsVal2 -= rmsa2[rmsIndex];
            rmsa2[rmsIndex] = sq2;
            rmsVal2 += sq2;
            peakLatch1 = std::max(peakLatch1, sq1);
            peakLatch2 = std::max(peakLatch2, sq2);
        } else {
            peakLatch1 = std::max(peakLatch1, sq1);
            // Over-range samples are counted only in one-input mode; the two-input branch never
            // touches InputClipCounter.
            if (sq1 > kClipSquareThreshold) {
                InputClipCounter.fetch_add(1);
            }
        }
        // The window index and the ring position wrap independently, at kMeterRmsSamples and
        // kRingLength.
        if (++rmsIndex > maxIndexRms) {
            rmsIndex = 0;
        }
        if (++pos == kRingLength) {
            pos = 0;
        }
    }
}

bool TVuThread::RunTurn() {
    if (resetRequest.load()) {
        // Taken because DoReset clears the published out values that getLevels reads.
        std::lock_guard lock(csLevel);
        DoReset();
    }
    const std::int32_t n = m_reader.available(m_rings);
    if (n <= 0) {
        return false;
    }

    // Peak return: the latches hold squared values, so an amplitude falls to 1/e in
    // 2 x RuecklaufZeit seconds.
    if (RuecklaufZeit > 0.0) {
        // The decay is applied before the new samples, so a peak in this batch is published
        // undecayed. For example, if n is a tenth of RuecklaufZeit * kSampleRate, the factor is
        // exp(-0.1), about 0.905.
        const double decay = std::exp(-n / (RuecklaufZeit * kSampleRate));
        peakLatch1 *= decay;
        peakLatch2 *= decay;
    } else if (peakResetRequest.load()) {
        peakLatch1 = peakLatch2 = 0.0;
        peakResetRequest.store(false);
    }

    // The mode is fixed per call, so the channel branch inside the loop is resolved at compile
    // time.
    if (doTwo) {
        processSamples<true>(n);
    } else {
        processSamples<false>(n);
    }
    // The meter works in place: samples overwritten while it read them (possible only right after
    // it fell a whole ring behind) are in its window already, which a display value can bear.
    m_reader.advance(m_rings, n);

    {
        std::lock_guard lock(csLevel);
        outPeak1 = std::sqrt(peakLatch1);
        // Divides by the full window even just after a reset, while zero-filled slots remain in
        // it, so RMS climbs over the first 6000 samples.
        outRms1 = rmsVal1 > 0.0 ? std::sqrt(rmsVal1 / kMeterRmsSamples) : 0.0;
        if (doTwo) {
            outPeak2 = std::sqrt(peakLatch2);
            outRms2 = rmsVal2 > 0.0 ? std::sqrt(rmsVal2 / kMeterRmsSamples) : 0.0;
        } else {
            outPeak2 = outRms2 = 0.0;
        }
    }

    // Reached only when new samples arrived, so idle turns post no repaint.
    if (m_sink != nullptr && m_settings.NotificationsOn()) {
        m_sink->PostCommand(notificationCode(EngineNotification::MeterRepaint), kMeterRepaintArg);
    }
    return true;
}

void TVuThread::getLevels(double& peak1, double& peak2, double& rms1, double& rms2) {
    std::lock_guard lock(csLevel);
    peak1 = outPeak1;
    peak2 = outPeak2;
    rms1 = outRms1;
    rms2 = outRms2;
}

}  // namespace dezimo
