#include "engine/OutputBuffer.h"

#include <cerrno>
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
    if (!isOpen()) {
        return;
    }
    const int index = m_playIndex;
    if (OutSignalOn.load()) {
        std::memcpy(deviceOut, m_half[index].data(), m_half[index].size());
    } else {
        std::memset(deviceOut, 0, m_half[index].size());
    }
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
    m_fillCount.fetch_add(1, std::memory_order_release);
}

bool OutputBuffer::fillerTurn(int timeoutMs) {
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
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
