/*
 * Runs the output double buffer. open pre-fills both halves, the device thread's playHalf copies
 * out one half per buffer switch and frees it, and the filler thread refills the freed half. The
 * two threads hand off through m_freeIndex, a filled flag per half, and one semaphore that both
 * events post. OutSignalPos carries over from fill to fill, so the loop plays on without a gap.
 */
#include "engine/OutputBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace dezimo {

OutputBuffer::OutputBuffer() {
    sem_init(&m_fillerWake, 0, 0);
}

OutputBuffer::~OutputBuffer() {
    close();
    sem_destroy(&m_fillerWake);
}

void OutputBuffer::setOutGain(double gain) {
    std::lock_guard lock(csOut);
    OutGain = gain;
}

double OutputBuffer::outGain() {
    std::lock_guard lock(csOut);
    return OutGain;
}

void OutputBuffer::SetLevel(double db) {
    // Example: -6.4 dB stores level -6 and gain 10^-0.32, about 0.479; -100 dB clamps to -80,
    // giving gain 0.0001.
    const double clamped = std::clamp(db, double{kOutLevelMinDb}, double{kOutLevelMaxDb});
    std::lock_guard lock(csOut);
    m_outLevelDb = static_cast<int>(std::lround(clamped));
    OutGain = std::pow(10.0, clamped / 20.0);
}

int OutputBuffer::outLevelDb() {
    std::lock_guard lock(csOut);
    return m_outLevelDb;
}

bool OutputBuffer::open(TSampleFormat format, int bufferFrames) {
    close();
    if (bufferFrames <= 0) {
        return false;
    }
    m_format = format;
    m_bufferFrames = bufferFrames;
    for (auto& half : m_half) {
        half.assign(static_cast<std::size_t>(OutHalfBytes()), std::byte{0});
    }
    // Clears both events and drains stale posts, so the filler's first wake comes from a real
    // playHalf.
    m_evOutFill.store(false);
    m_evOutStop.store(false);
    while (sem_trywait(&m_fillerWake) == 0) {
    }
    // Half 1 is played first, so it takes the start of the signal and half 0 what follows.
    fillHalf(1);
    fillHalf(0);
    m_playIndex = 1;
    m_freeIndex.store(0);
    return true;
}

void OutputBuffer::close() {
    stopFiller();
    m_bufferFrames = 0;
    for (auto& half : m_half) {
        std::vector<std::byte>().swap(half);
    }
}

void OutputBuffer::playHalf(std::byte* deviceOut) noexcept {
    playHalf(deviceOut, 1);
}

void OutputBuffer::playHalf(std::byte* deviceOut, int channels) noexcept {
    if (!isOpen()) {
        return;
    }
    const int index = m_playIndex;
    const std::size_t halfBytes = m_half[index].size();
    // Silence still frees and toggles the half below, so the filler stays in step with the device.
    if (!OutSignalOn.load()) {
        std::memset(deviceOut, 0, halfBytes * static_cast<std::size_t>(channels));
    } else if (channels == 1) {
        std::memcpy(deviceOut, m_half[index].data(), halfBytes);
    } else {
        const auto sampleBytes = static_cast<std::size_t>(bytesPerSample(m_format));
        const std::byte* in = m_half[index].data();
        // Frame-major interleave: with two Int16 channels, each 2-byte sample is written at
        // offsets 0 and 2 of its frame.
        for (int frame = 0; frame < m_bufferFrames; ++frame, in += sampleBytes) {
            for (int channel = 0; channel < channels; ++channel, deviceOut += sampleBytes) {
                std::memcpy(deviceOut, in, sampleBytes);
            }
        }
    }
    // The half is marked stale and published as free before the filler is woken, so the woken
    // fillerTurn refills this index.
    m_halfFilled[index].store(false, std::memory_order_relaxed);
    m_freeIndex.exchange(index);
    setEvOutFill();
    m_playIndex = index ^ 1;
}

void OutputBuffer::fillHalf(int index) {
    if (!isOpen()) {
        return;
    }
    const double gain = outGain();
    const int bytes = bytesPerSample(m_format);
    std::byte* out = m_half[index & 1].data();
    const std::size_t length = OutSignal.size();
    for (int i = 0; i < m_bufferFrames; ++i, out += bytes) {
        double value = 0.0;
        if (length > 0) {
            // The position wraps before the read, for a position left by a longer signal, and
            // after it. With a 3-sample signal and 4 frames, the reads are 0, 1, 2, 0.
            if (OutSignalPos >= length) {
                OutSignalPos = 0;
            }
            value = OutSignal[OutSignalPos] * gain;
            if (++OutSignalPos == length) {
                OutSignalPos = 0;
            }
        }
        writeSample(m_format, value, out);
    }
    // Release stores after the last byte, so a reader that acquires the flag or the count also
    // sees the bytes.
    m_halfFilled[index & 1].store(true, std::memory_order_release);
    m_fillCount.fetch_add(1, std::memory_order_release);
}

bool OutputBuffer::nextHalfReady() const noexcept {
    return isOpen() && m_halfFilled[0].load(std::memory_order_acquire) &&
           m_halfFilled[1].load(std::memory_order_acquire);
}

bool OutputBuffer::fillerTurn(int timeoutMs) {
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    // Builds an absolute monotonic deadline. Example: 1500 ms from tv_nsec 0.8e9 gives +1 s and
    // 1.3e9 ns, normalised to +2 s and 0.3e9 ns.
    due.tv_sec += timeoutMs / 1000;
    due.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (due.tv_nsec >= 1000000000L) {
        due.tv_sec += 1;
        due.tv_nsec -= 1000000000L;
    }
    int rc;
    do {
        rc = sem_clockwait(&m_fillerWake, CLOCK_MONOTONIC, &due);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        return false;  // time-out
    }
    // One wake may stand for both events, so both flags are taken here; a stop wins over a pending
    // fill.
    const bool stop = m_evOutStop.exchange(false);
    const bool fill = m_evOutFill.exchange(false);
    if (stop || !fill) {
        return false;
    }
    fillHalf(m_freeIndex.load());
    return true;
}

void OutputBuffer::startFiller() {
    if (m_filler.joinable()) {
        return;
    }
    m_fillerTerminate.store(false);
    m_filler = std::thread([this] {
        // stopFiller sets the flag and posts EvOutStop, so a waiting turn returns at once instead
        // of after up to 1000 ms.
        while (!m_fillerTerminate.load()) {
            fillerTurn(1000);
        }
    });
}

void OutputBuffer::stopFiller() {
    if (!m_filler.joinable()) {
        return;
    }
    m_fillerTerminate.store(true);
    setEvOutStop();
    m_filler.join();
}

void OutputBuffer::setEvOutFill() noexcept {
    // Posts only on the clear-to-set transition, so repeated sets before the filler wakes add one
    // post.
    if (!m_evOutFill.exchange(true)) {
        sem_post(&m_fillerWake);
    }
}

void OutputBuffer::setEvOutStop() noexcept {
    if (!m_evOutStop.exchange(true)) {
        sem_post(&m_fillerWake);
    }
}

}  // namespace dezimo
