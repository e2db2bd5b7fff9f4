#include "audio/alsa/AlsaOutput.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "audio/alsa/AlsaPcm.h"
#include "common/UniqueFd.h"

namespace dezimo::audio {
namespace {

// The device thread's longest wait before it looks at the stop request again.
constexpr int kPollMs = 250;
// A device with room but no refilled half yet is asked again after this pause.
constexpr int kFillerWaitMs = 1;

}  // namespace

// What the device thread works with; everything is allocated before it starts.
struct AlsaOutput::Play {
    PcmHandle pcm;
    OutputBuffer* output = nullptr;
    int periodFrames = 0;
    std::vector<std::byte> period;  // one interleaved period
    std::vector<pollfd> fds;        // the PCM's descriptors, then the stop event
    UniqueFd stopEvent;
};

AlsaOutput::AlsaOutput() = default;

AlsaOutput::~AlsaOutput() {
    stop();
}

Status AlsaOutput::start(const std::string& pcm, bool highRes, OutputBuffer& output, AudioFlags& flags) {
    stop();
    Result<OpenPcm> opened = openAlsaPcm(pcm, SND_PCM_STREAM_PLAYBACK,
                                         {highRes, kAlsaOutPeriodFrames, kAlsaOutPeriods}, "Open Wave Out");
    if (!opened) {
        return Error{opened.error()};
    }
    auto p = std::make_unique<Play>();
    p->pcm = std::move(opened.value().pcm);
    p->output = &output;
    p->periodFrames = opened.value().periodFrames;
    p->period.resize(static_cast<std::size_t>(p->periodFrames) * alsaFrameBytes(highRes));
    const int pcmFds = snd_pcm_poll_descriptors_count(p->pcm.get());
    p->stopEvent.reset(::eventfd(0, EFD_CLOEXEC));
    if (pcmFds <= 0 || !p->stopEvent.valid()) {
        return Error{alsaFailure("Poll", pcmFds <= 0 ? pcmFds : -errno, pcm)};
    }
    p->fds.resize(static_cast<std::size_t>(pcmFds) + 1);
    snd_pcm_poll_descriptors(p->pcm.get(), p->fds.data(), static_cast<unsigned>(pcmFds));
    p->fds.back() = {p->stopEvent.get(), POLLIN, 0};
    if (!output.open(alsaSampleFormat(highRes), p->periodFrames)) {
        return Error{alsaFailure("Buffer", -EINVAL, pcm)};
    }
    output.startFiller();
    m_lost = false;
    m_underruns = 0;
    m_flags = &flags;
    m_play = std::move(p);
    m_thread = std::thread([this] { play(*m_play); });
    flags.set(OutputRunning, true);
    return {};
}

void AlsaOutput::stop() {
    if (!m_play) {
        return;
    }
    m_flags->set(OutputRunning, false);
    const std::uint64_t wake = 1;
    (void)!::write(m_play->stopEvent.get(), &wake, sizeof wake);
    m_thread.join();
    snd_pcm_drop(m_play->pcm.get());
    m_play->output->close();
    m_play.reset();
}

void AlsaOutput::play(Play& p) noexcept {
    snd_pcm_t* pcm = p.pcm.get();
    const auto pcmFds = static_cast<unsigned>(p.fds.size() - 1);
    const auto period = static_cast<snd_pcm_sframes_t>(p.periodFrames);
    while (true) {
        const int ready = ::poll(p.fds.data(), p.fds.size(), kPollMs);
        if (p.fds.back().revents != 0) {
            return;  // the stop request
        }
        if (ready < 0 && errno != EINTR) {
            break;
        }
        unsigned short events = 0;
        if (ready <= 0) {
            continue;
        }
        if (snd_pcm_poll_descriptors_revents(pcm, p.fds.data(), pcmFds, &events) < 0 ||
            (events & POLLERR) != 0) {
            // An underrun shows as POLLERR; it is recovered below like a failed write.
            events = POLLOUT;
        }
        if ((events & POLLOUT) == 0) {
            continue;
        }
        snd_pcm_sframes_t result = snd_pcm_avail_update(pcm);
        while (result >= period && p.output->nextHalfReady()) {
            p.output->playHalf(p.period.data(), kAlsaChannels);
            result = snd_pcm_writei(pcm, p.period.data(), static_cast<snd_pcm_uframes_t>(period));
            if (result >= 0) {
                result = snd_pcm_avail_update(pcm);
            }
        }
        if (result >= period) {
            // Room, but the filler has not refilled the next half yet.
            ::poll(&p.fds.back(), 1, kFillerWaitMs);
        } else if (result < 0 && result != -EAGAIN) {
            // An underrun (-EPIPE) or a suspended device (-ESTRPIPE) is recovered and counted;
            // anything else (-ENODEV: the device went away) ends the playing.
            const auto error = static_cast<int>(result);
            if ((error != -EPIPE && error != -ESTRPIPE) || snd_pcm_recover(pcm, error, 1) < 0) {
                break;
            }
            m_underruns.fetch_add(1, std::memory_order_relaxed);
        }
    }
    m_lost.store(true);
}

}  // namespace dezimo::audio
