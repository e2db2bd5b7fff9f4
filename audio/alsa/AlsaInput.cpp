/*
 * Opens an ALSA PCM for capture and runs two loops. A capture thread polls the PCM's descriptors
 * plus an eventfd, reads a period at a time and stores it into the input rings. The owner's run
 * loop updates framesFed every 10 ms and checks afterBlock, the frame limit and the lost flag. The
 * Capture record they share lives on run's stack until the thread is joined. Stopping clears the
 * flags, signals the eventfd and joins before dropping the PCM.
 */
#include "audio/alsa/AlsaInput.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>

#include <thread>
#include <utility>
#include <vector>

#include "audio/DeviceMessages.h"
#include "audio/alsa/AlsaPcm.h"
#include "common/UniqueFd.h"
#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

constexpr std::int64_t kLoopMs = 10;
constexpr int kTextLeftInput = 0;   // " linker Eingang"
constexpr int kTextRightInput = 1;  // " rechter Eingang"
// The capture thread's longest wait for a period before it looks at the stop request again.
constexpr int kPollMs = 250;
// A device that reports data but delivers none is asked again after this pause.
constexpr int kEmptyReadPauseMs = 5;
// A device that delivers nothing for this long has stopped working.
constexpr int kStallLimitMs = 2000;

}  // namespace

// What the capture thread works with; everything is allocated before it starts.
struct AlsaInput::Capture {
    Capture(snd_pcm_t* pcm, SampleRings& rings, AudioFlags& flags, TSampleFormat format, int measuringChannel,
            int periodFrames)
        : pcm(pcm),
          rings(rings),
          flags(flags),
          format(format),
          measuringChannel(measuringChannel),
          periodFrames(periodFrames) {}

    snd_pcm_t* pcm;
    SampleRings& rings;
    AudioFlags& flags;
    TSampleFormat format;
    int measuringChannel;  // 0 left, 1 right
    int periodFrames;
    std::unique_ptr<std::byte[]> buffer;  // one period
    std::vector<pollfd> fds;              // the PCM's descriptors, then the stop event
    UniqueFd stopEvent;
    // Set only by the capture thread when it gives up on the device; the owner's loop turns it
    // into the lost-device error.
    std::atomic<bool> lost{false};
};

AlsaInput::AlsaInput(AlsaSelection selection, int channels)
    : m_selection(std::move(selection)), m_channels(channels) {}

AlsaInput::~AlsaInput() = default;

std::string AlsaInput::describe() const {
    return m_selection.pcm + GetText(m_selection.measureLeft ? kTextLeftInput : kTextRightInput) +
           (m_selection.highRes ? ", 32Bit" : "");
}

std::string AlsaInput::warning() const {
    const std::uint64_t xruns = m_xruns.load();
    // No text at all when the last run had no overrun.
    if (xruns == 0) {
        return {};
    }
    return "ALSA dropped recorded samples " + std::to_string(xruns) + " times (overruns)";
}

DeviceFacts AlsaInput::facts() const {
    if (!m_open.load()) {
        return {};
    }
    return {kSampleRate, m_bufferFrames.load(), m_xruns.load()};
}

void AlsaInput::capture(Capture& c) noexcept {
    const auto pcmFds = static_cast<unsigned>(c.fds.size() - 1);
    const FrameLayout layout = interleavedLayout(c.buffer.get(), c.format, kAlsaChannels, c.measuringChannel);
    int stalledMs = 0;
    // `stalledMs` adds up empty polls and empty reads and is reset by any delivered frame: 8 polls
    // of 250 ms without data reach the 2000-ms limit.
    while (stalledMs < kStallLimitMs) {
        const int ready = ::poll(c.fds.data(), c.fds.size(), kPollMs);
        // Checked before the PCM's events, so a stop wins even when a period is ready.
        if (c.fds.back().revents != 0) {
            return;  // the stop request
        }
        if (ready == 0) {
            stalledMs += kPollMs;
            continue;
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        unsigned short events = 0;
        // ALSA maps the raw descriptor events to the PCM's own; a failure here or of poll itself
        // ends the capture as lost.
        if (ready < 0 || snd_pcm_poll_descriptors_revents(c.pcm, c.fds.data(), pcmFds, &events) < 0) {
            break;
        }
        if (events == 0) {
            continue;
        }
        const snd_pcm_sframes_t frames =
            snd_pcm_readi(c.pcm, c.buffer.get(), static_cast<snd_pcm_uframes_t>(c.periodFrames));
        if (frames > 0) {
            stalledMs = 0;
            // The period is read either way, which keeps the device buffer drained; its frames are
            // stored only with InputRunning set.
            if (c.flags.test(InputRunning)) {
                StoreFrames(c.rings, layout, c.format, static_cast<int>(frames), false,
                            c.flags.test(SecondInput));
            }
        } else if (frames == 0) {
            stalledMs += kEmptyReadPauseMs;
            ::poll(&c.fds.back(), 1, kEmptyReadPauseMs);
        } else if (frames != -EAGAIN) {
            // An overrun (-EPIPE) or a suspended device (-ESTRPIPE) is recovered and counted;
            // anything else (-ENODEV: the device went away) ends the capture.
            const auto error = static_cast<int>(frames);
            if (error != -EPIPE && error != -ESTRPIPE) {
                break;
            }
            m_xruns.fetch_add(1, std::memory_order_relaxed);
            // When recovery leaves the stream prepared it is started again; a failure of either
            // step ends the capture.
            if (snd_pcm_recover(c.pcm, error, 1) < 0 ||
                (snd_pcm_state(c.pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(c.pcm) < 0)) {
                break;
            }
        }
    }
    // Reached only by the stall limit or an error that cannot be recovered; the stop request
    // returns above without setting it.
    c.lost.store(true);
}

Status AlsaInput::run(SampleRings& rings, AudioFlags& flags, Clock& clock, std::int64_t frameLimit,
                      const std::function<bool()>& afterBlock) {
    m_framesFed = 0;
    m_xruns = 0;
    const std::string& name = m_selection.pcm;
    Result<OpenPcm> opened = openAlsaPcm(
        name, SND_PCM_STREAM_CAPTURE, {m_selection.highRes, kAlsaPeriodFrames, kAlsaPeriods}, "Open Wave In");
    if (!opened) {
        return Error{opened.error()};
    }
    // The handle stays owned by opened, which outlives the thread because the join happens before
    // run returns.
    snd_pcm_t* pcm = opened.value().pcm.get();
    Capture c{pcm,
              rings,
              flags,
              alsaSampleFormat(m_selection.highRes),
              m_selection.measureLeft ? 0 : 1,
              opened.value().periodFrames};
    c.buffer = std::make_unique<std::byte[]>(static_cast<std::size_t>(c.periodFrames) *
                                             alsaFrameBytes(m_selection.highRes));
    const int pcmFds = snd_pcm_poll_descriptors_count(pcm);
    c.stopEvent.reset(::eventfd(0, EFD_CLOEXEC));
    // These failures return before any flag is set or the thread is started; the code passed on is
    // the descriptor count when that is not positive, else errno.
    if (pcmFds <= 0 || !c.stopEvent.valid()) {
        return Error{alsaFailure("Poll", pcmFds <= 0 ? pcmFds : -errno, name)};
    }
    c.fds.resize(static_cast<std::size_t>(pcmFds) + 1);
    snd_pcm_poll_descriptors(pcm, c.fds.data(), static_cast<unsigned>(pcmFds));
    c.fds.back() = {c.stopEvent.get(), POLLIN, 0};
    if (const int started = snd_pcm_start(pcm); started < 0) {
        return Error{alsaFailure("Start Waveinput", started, name)};
    }
    m_bufferFrames = opened.value().bufferFrames;
    m_open = true;
    flags.set(SecondInput, m_channels == 2);
    flags.set(InputRunning, true);
    std::thread thread([this, &c] { capture(c); });

    // framesFed counts from the rings' write count at this point, so frames from earlier runs are
    // left out.
    const std::uint64_t firstSample = rings.InWriteCount.load(std::memory_order_acquire);
    Status result;
    std::int64_t due = clock.utcMs();
    while (true) {
        m_framesFed =
            static_cast<std::int64_t>(rings.InWriteCount.load(std::memory_order_acquire) - firstSample);
        // A negative frameLimit means no limit; the limit is checked before the lost flag, so a
        // run that reached its limit ends without error.
        if (!afterBlock() || (frameLimit >= 0 && m_framesFed >= frameLimit)) {
            break;
        }
        if (c.lost.load()) {
            result = Error{deviceLostMessage(describe(), true)};
            break;
        }
        due += kLoopMs;
        clock.sleepUntil(due);
    }
    // Clearing the flags first stops the thread from storing frames; the eventfd write then wakes
    // its poll, and the join waits for it to return.
    flags.clear();
    const std::uint64_t wake = 1;
    (void)!::write(c.stopEvent.get(), &wake, sizeof wake);
    thread.join();
    m_framesFed = static_cast<std::int64_t>(rings.InWriteCount.load(std::memory_order_acquire) - firstSample);
    snd_pcm_drop(pcm);
    m_open = false;
    return result;
}

}  // namespace dezimo::audio
