#pragma once
// The output double buffer that feeds a looped test signal back to the audio interface: two
// halves `OutHalf[0]`, `OutHalf[1]` of `OutHalfBytes` bytes in the device's sample format. The
// device callback plays one half per buffer switch (`playHalf`) and frees it; the filler thread
// `OutFill` refills the freed half from the looped signal `OutSignal` times `OutGain`.
//
// Thread affinity:
// - `OutSignal` is replaced on the main thread only while no output path runs; `OutSignalPos`
//   is used only by the one output path that runs.
// - `OutGain` and `OutLevelDB` are written and read under `csOut`; `OutSignalOn` is atomic.
// - `playHalf` and `nextHalfReady` run on the device thread and never allocate, lock or block.
// - `fillHalf` / `fillerTurn` run on the filler thread (or directly in tests).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <semaphore.h>

#include "engine/SampleFormat.h"

namespace dezimo {

class OutputBuffer {
public:
    OutputBuffer();
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // One period of the test signal, played in a loop.
    std::vector<double> OutSignal;
    // Index of the next `OutSignal` sample to play; wraps to 0 after the last element.
    std::size_t OutSignalPos = 0;
    // When false the device gets silence (the halves keep being filled).
    std::atomic<bool> OutSignalOn{false};
    // Linear factor applied to the signal, guarded by `csOut`.
    std::mutex csOut;
    double OutGain = 1.0;

    void setOutGain(double gain);  // under csOut
    double outGain();              // under csOut

    // The operator's level of the test signal in whole dB, kOutLevelMinDb ... kOutLevelMaxDb.
    static constexpr int kOutLevelMinDb = -80;
    static constexpr int kOutLevelMaxDb = 0;
    // Under csOut: `OutLevelDB` = round(db) and `OutGain` = 10^(db/20), with db first clamped
    // to the level range (a gain above 1 would clip the signal's peaks).
    void SetLevel(double db);
    int outLevelDb();  // under csOut

    // Opens the output side for `bufferFrames` samples per device buffer: allocates both halves,
    // pre-fills each from the signal and sets `OutPlayIndex` to 1, so the first callback plays
    // the second half. False (and nothing allocated) for bufferFrames <= 0.
    bool open(TSampleFormat format, int bufferFrames);
    // Stops the filler if it runs and frees both halves.
    void close();
    bool isOpen() const { return m_bufferFrames > 0; }

    TSampleFormat format() const { return m_format; }
    int OutHalfBytes() const { return m_bufferFrames * bytesPerSample(m_format); }
    const std::byte* OutHalf(int index) const { return m_half[index & 1].data(); }
    int OutPlayIndex() const { return m_playIndex; }
    int OutFreeIndex() const { return m_freeIndex.load(); }

    // The output step of a device buffer switch: copies `OutHalf[OutPlayIndex]` into
    // `deviceOut` (`OutHalfBytes` bytes) when `OutSignalOn`, zero bytes otherwise; then
    // publishes the played half as `OutFreeIndex`, sets `EvOutFill` and toggles `OutPlayIndex`.
    // Does nothing while the output is not open.
    void playHalf(std::byte* deviceOut) noexcept;
    // The same for an interleaved device buffer of `channels` channels: every channel of a frame
    // gets the frame's sample (`OutHalfBytes` times `channels` bytes).
    void playHalf(std::byte* deviceOut, int channels) noexcept;
    // Whether the filler has refilled every half played so far (the pre-fills count), so that
    // `playHalf` may play the next one. The filler refills only the half freed last, so a device
    // that takes buffers faster than in real time (a queue to fill, a device not paced by a
    // clock) plays only when this holds: it never repeats a stale half nor skips a refill. A
    // device paced by its own clock leaves the filler a whole buffer of time anyway.
    bool nextHalfReady() const noexcept;

    // Fills half `index` with the next samples of the looped signal times the current gain.
    // An empty signal gives silence.
    void fillHalf(int index);

    // Halves filled since construction (pre-fills included); a reader that sees the count
    // advance also sees the filled bytes.
    std::uint64_t fillCount() const { return m_fillCount.load(std::memory_order_acquire); }

    // One turn of the filler loop: waits for `EvOutFill` or `EvOutStop` at most `timeoutMs`;
    // on `EvOutFill` refills the half named by `OutFreeIndex`. Returns true when it filled.
    bool fillerTurn(int timeoutMs);

    // The filler thread `OutFill` (turns with a 1000 ms wait until stopped). Start after open.
    void startFiller();
    // Requests termination, sets `EvOutStop` and waits for the thread to end.
    void stopFiller();

    void setEvOutFill() noexcept;
    void setEvOutStop() noexcept;

private:
    TSampleFormat m_format = TSampleFormat::sfInt16;
    int m_bufferFrames = 0;
    std::vector<std::byte> m_half[2];
    // Set by `fillHalf` after its last byte, cleared by `playHalf`.
    std::atomic<bool> m_halfFilled[2]{false, false};
    int m_playIndex = 1;
    int m_outLevelDb = kOutLevelMaxDb;  // guarded by csOut
    std::atomic<int> m_freeIndex{0};
    std::atomic<std::uint64_t> m_fillCount{0};

    // Both events wake the filler through one POSIX semaphore (posting is lock-free and safe on
    // the device thread); each flag is posted only on its clear-to-set transition, so setting an
    // event that is already set is a no-op, as with an auto-reset event.
    std::atomic<bool> m_evOutFill{false};
    std::atomic<bool> m_evOutStop{false};
    sem_t m_fillerWake;
    std::atomic<bool> m_fillerTerminate{false};
    std::thread m_filler;
};

}  // namespace dezimo
