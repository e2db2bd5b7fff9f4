/*
 * Moves device input into two double rings for one consumer. The device thread's StoreFrames picks
 * a loop specialised by format, halving and channel count. That loop claims the block's end in
 * InWriteClaim, stores samples with relaxed atomic stores, then publishes InWriteCount and
 * InWritePos with release. RingReader follows the count and skips, or counts as lost, samples the
 * claim shows may be overwritten. AudioFlags gates conversion and calls a listener when input
 * starts.
 */
#include "engine/SampleRings.h"

#include <algorithm>

#include "common/Assert.h"

namespace dezimo {

// Both rings are allocated and zeroed here, so the store path never allocates.
SampleRings::SampleRings()
    : InRing1(std::make_unique<double[]>(kRingLength)), InRing2(std::make_unique<double[]>(kRingLength)) {}

FrameLayout planarLayout(const void* channel1, const void* channel2) {
    return FrameLayout{channel1, channel2, 1};
}

FrameLayout interleavedLayout(const void* frames, TSampleFormat format, int channelsPerFrame,
                              int measuringChannel) {
    FrameLayout layout;
    layout.frameStride = channelsPerFrame;
    // Invalid arguments leave channel1 null, which StoreFrames turns into 0 frames stored.
    if (frames == nullptr || channelsPerFrame < 1 || measuringChannel < 0 ||
        measuringChannel >= channelsPerFrame) {
        return layout;
    }
    const auto* base = static_cast<const std::byte*>(frames);
    const int bytes = bytesPerSample(format);
    layout.channel1 = base + measuringChannel * bytes;
    // The partner is the other channel of its pair: 0 with 1, 3 with 2. With 3 channels, channel
    // 2's partner 3 does not exist, and no second channel is set.
    const int partner = measuringChannel ^ 1;
    if (partner < channelsPerFrame) {
        layout.channel2 = base + partner * bytes;
    }
    return layout;
}

namespace {

inline void storeSample(double* ring, std::int32_t index, double value) noexcept {
    // Relaxed atomic stores let the reader load the same doubles concurrently without a data race;
    // ordering comes from the fences and the count.
    std::atomic_ref<double>(ring[index]).store(value, std::memory_order_relaxed);
}

// One ring sample from the device sample(s) at p (and p + step when halving).
template <TSampleFormat F, bool Halve>
inline double ringSample(const std::byte* p, std::ptrdiff_t step) noexcept {
    if constexpr (Halve) {
        if constexpr (kIsIntegerFormat<F>) {
            constexpr double halfScale = integerInputScale<F>(0.5);
            // Each integer is scaled by half before the sum; two Int16 samples of 32767 give about
            // 1.0.
            return rawSampleValue<F>(p) * halfScale + rawSampleValue<F>(p + step) * halfScale;
        } else {
            return (rawSampleValue<F>(p) + rawSampleValue<F>(p + step)) * 0.5;
        }
    } else {
        if constexpr (kIsIntegerFormat<F>) {
            constexpr double scale = integerInputScale<F>(1.0);
            return rawSampleValue<F>(p) * scale;
        } else {
            return rawSampleValue<F>(p);
        }
    }
}

template <TSampleFormat F, bool Halve, bool Two>
int storeLoop(SampleRings& rings, const FrameLayout& source, int frames) noexcept {
    // step is one frame in bytes; halving takes two frames per ring sample and drops an odd last
    // frame. Example: 5 interleaved stereo Int16 frames give step 4, advance 8 and count 2.
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(source.frameStride) * bytesPerSample(F);
    const std::ptrdiff_t advance = Halve ? 2 * step : step;
    const int count = Halve ? frames / 2 : frames;
    const auto* in1 = static_cast<const std::byte*>(source.channel1);
    const auto* in2 = static_cast<const std::byte*>(source.channel2);
    double* const ring1 = rings.InRing1.get();
    double* const ring2 = rings.InRing2.get();

    // Only the producer stores the counts: it reads back its own last value.
    const std::uint64_t written = rings.InWriteCount.load(std::memory_order_relaxed);
    const std::uint64_t end = written + static_cast<std::uint64_t>(count);
    // The claim is visible before any old sample is overwritten, so a reader that sees it knows
    // which samples may be torn.
    rings.InWriteClaim.store(end, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);  // the claim before the block's samples

    std::int32_t w = ringIndex(written);
    for (int i = 0; i < count; ++i) {
        storeSample(ring1, w, ringSample<F, Halve>(in1, step));
        in1 += advance;
        if constexpr (Two) {
            storeSample(ring2, w, ringSample<F, Halve>(in2, step));
            in2 += advance;
        }
        if (++w == kRingLength) {
            w = 0;
        }
    }
    // Release stores after the loop publish the block's samples with the count, and the count
    // comes before the position.
    rings.InWriteCount.store(end, std::memory_order_release);
    rings.InWritePos.store(w, std::memory_order_release);
    return count;
}

template <TSampleFormat F>
int storeFormat(SampleRings& rings, const FrameLayout& source, int frames, bool halve, bool two) noexcept {
    if (halve) {
        return two ? storeLoop<F, true, true>(rings, source, frames)
                   : storeLoop<F, true, false>(rings, source, frames);
    }
    return two ? storeLoop<F, false, true>(rings, source, frames)
               : storeLoop<F, false, false>(rings, source, frames);
}

}  // namespace

int StoreFrames(SampleRings& rings, const FrameLayout& source, TSampleFormat format, int frames, bool halve,
                bool storeChannel2) noexcept {
    if (frames <= 0 || source.channel1 == nullptr) {
        return 0;
    }
    const bool two = storeChannel2 && source.channel2 != nullptr;
    switch (format) {
        case TSampleFormat::sfInt16:
            return storeFormat<TSampleFormat::sfInt16>(rings, source, frames, halve, two);
        case TSampleFormat::sfInt24:
            return storeFormat<TSampleFormat::sfInt24>(rings, source, frames, halve, two);
        case TSampleFormat::sfInt32:
            return storeFormat<TSampleFormat::sfInt32>(rings, source, frames, halve, two);
        case TSampleFormat::sfFloat32:
            return storeFormat<TSampleFormat::sfFloat32>(rings, source, frames, halve, two);
        case TSampleFormat::sfFloat64:
            return storeFormat<TSampleFormat::sfFloat64>(rings, source, frames, halve, two);
    }
    return 0;
}

// Wraps to 0 at kRingLength, so a span that crosses the ring's end is read in one call.
void copyFromRing(const double* ring, std::int32_t from, std::int32_t count, double* out) noexcept {
    std::int32_t index = from;
    for (std::int32_t i = 0; i < count; ++i) {
        out[i] = loadSample(ring, index);
        if (++index == kRingLength) {
            index = 0;
        }
    }
}

namespace {

// The oldest sample the producer has not begun to overwrite, given a loaded `InWriteClaim`:
// writing sample n overwrites sample n - kRingLength.
std::uint64_t oldestIntact(std::uint64_t claimed) {
    // Until the ring has been filled once, nothing is overwritten, so the oldest intact sample is
    // 0.
    return claimed > static_cast<std::uint64_t>(kRingLength) ? claimed - kRingLength : 0;
}

}  // namespace

// Jumps to the current count, so only samples stored from now on are read; the skipped ones are
// not counted as lost.
void RingReader::skipStored(const SampleRings& rings) {
    m_total = rings.InWriteCount.load(std::memory_order_acquire);
    m_available = 0;
}

std::int32_t RingReader::available(const SampleRings& rings) {
    const std::uint64_t written = rings.InWriteCount.load(std::memory_order_acquire);
    VERIFY_OR_DEBUG_ASSERT(written >= m_total) {
        m_total = written;  // ahead of the producer: these are not the rings it was reading
    }
    // Loaded after the count, so at least the count: a block in progress overwrites the oldest
    // samples, which are therefore skipped as well.
    const std::uint64_t oldest =
        std::min(written, oldestIntact(rings.InWriteClaim.load(std::memory_order_relaxed)));
    // Samples older than the oldest intact one are skipped and added to m_lost. The min with
    // written keeps m_total from passing the published count.
    if (m_total < oldest) {
        m_lost += oldest - m_total;
        m_total = oldest;
    }
    m_available = static_cast<std::int32_t>(written - m_total);
    return m_available;
}

std::int32_t RingReader::advance(const SampleRings& rings, std::int32_t count) {
    VERIFY_OR_DEBUG_ASSERT(count >= 0 && count <= m_available) {
        count = std::clamp(count, 0, m_available);  // never past the published samples
    }
    // The sample reads before the claim's load (see the memory ordering in the header).
    std::atomic_thread_fence(std::memory_order_acquire);
    const std::uint64_t oldest = oldestIntact(rings.InWriteClaim.load(std::memory_order_relaxed));
    // Samples just read may have been overwritten during the read if the claim has moved past
    // them. Example: m_total 100, oldest 130 and count 50 give 30 suspect samples, counted as lost
    // and returned.
    const std::int32_t suspect =
        oldest > m_total ? static_cast<std::int32_t>(std::min<std::uint64_t>(oldest - m_total, count)) : 0;
    m_lost += static_cast<std::uint64_t>(suspect);
    m_total += static_cast<std::uint64_t>(count);
    m_available -= count;
    return suspect;
}

void AudioFlags::set(AudioFlag flag, bool on) {
    if (!on) {
        m_bits.fetch_and(~static_cast<unsigned>(flag));
        return;
    }
    const unsigned before = m_bits.fetch_or(flag);
    // Only the transition from off to on calls the listener; setting InputRunning again does not.
    if (flag == InputRunning && (before & InputRunning) == 0) {
        // The listener is copied under the mutex and called after its release, so it may replace
        // the listener without deadlocking.
        std::function<void()> listener;
        {
            std::lock_guard lock(m_listenerMutex);
            listener = m_inputStarted;
        }
        if (listener) {
            listener();
        }
    }
}

void AudioFlags::setInputStartedListener(std::function<void()> listener) {
    std::lock_guard lock(m_listenerMutex);
    m_inputStarted = std::move(listener);
}

int ConvertInputBuffer(SampleRings& rings, const AudioFlags& flags, const FrameLayout& source,
                       TSampleFormat format, int frames, bool asio96) noexcept {
    if (!flags.test(InputRunning)) {
        return 0;
    }
    // asio96 selects halving, so each pair of frames becomes one ring sample; the second ring
    // follows the SecondInput flag.
    return StoreFrames(rings, source, format, frames, asio96, flags.test(SecondInput));
}

}  // namespace dezimo
