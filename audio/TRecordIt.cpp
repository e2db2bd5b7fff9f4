/*
 * Copies the level calculator's raw ring into a WAV file. `begin` takes the pre-run that ends at
 * the ring's current position. Each turn appends what was written since the previous one and
 * counts the run-on and the maximum duration down. `finish` writes the 16-bit samples with
 * libsndfile. `Init` must come first, since it sets the tick budgets and reserves the vector that
 * `append` never grows past; turns run either on `Start`'s thread or inside `RunDue`, and both
 * paths end in `finish`.
 */
#include "audio/TRecordIt.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>

#include "engine/SampleFormat.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {
namespace {

// With 250-ms turns this is 4, so the defaults of a 4-s run-on and a 60-s maximum become 16 and
// 240 ticks.
constexpr std::int32_t kTicksPerSecond = 1000 / kRecorderTurnMs;

}  // namespace

TRecordIt::TRecordIt(WerteVars& werte, CommandSink& sink) : m_werte(werte), m_sink(sink) {}

TRecordIt::~TRecordIt() {
    // Without a thread (offline) `Join` does nothing; with one, the thread leaves at its next turn
    // and writes its file before `Join` returns.
    StopRec();
    Join();
}

void TRecordIt::Init(const RecordingRequest& request) {
    m_request = request;
    m_rtl = request.runOnSeconds * kTicksPerSecond;
    m_mzl = request.maxSeconds * kTicksPerSecond;
    // The pre-run, the longest run plus two turns of slack for a late last turn.
    const auto capacity = static_cast<std::size_t>(request.preRunSamples) +
                          static_cast<std::size_t>(request.maxSeconds + 1) * kSampleRate;
    m_samples.clear();
    m_samples.reserve(capacity);
}

void TRecordIt::Start(Clock& clock) {
    m_thread = std::thread([this, &clock] {
        if (!begin()) {
            m_finished = true;
            return;
        }
        // Turns are due at fixed 250-ms steps from this start, so a late wake-up does not shift
        // the later turns.
        std::int64_t due = clock.utcMs();
        bool going = true;
        while (going) {
            due += kRecorderTurnMs;
            clock.sleepUntil(due);
            going = turn();
        }
        finish();
    });
}

bool TRecordIt::RunDue(std::int64_t nowMs) {
    if (m_finished.load()) {
        return false;
    }
    if (m_dueMs < 0) {
        if (!begin()) {
            m_finished = true;
            return false;
        }
        m_dueMs = nowMs + kRecorderTurnMs;
        return true;
    }
    // Catches up on every turn due by `nowMs`: with `m_dueMs` 1250 and `nowMs` 1800 it runs the
    // turns of 1250, 1500 and 1750 and leaves `m_dueMs` at 2000.
    for (; m_dueMs <= nowMs; m_dueMs += kRecorderTurnMs) {
        if (!turn()) {
            finish();
            return false;
        }
    }
    return true;
}

bool TRecordIt::begin() {
    const double* ring = m_werte.RawRing.get();
    const std::int32_t size = m_werte.RawRingSize;
    if (ring == nullptr || size <= 0) {
        return false;
    }
    m_stopIt = false;
    const std::int32_t p = m_werte.RawRingPos.load();
    // Capped at size - 1 because a pre-run of the whole ring would make from equal to to, and
    // `append` would copy nothing. With p 100 and pre 48000 in a ring of 960000, the copy runs
    // from 912100 round to 99.
    const std::int32_t pre = std::min(m_request.preRunSamples, size - 1);
    append((p - pre + size) % size, p);
    ReTrigger();
    return true;
}

bool TRecordIt::turn() {
    append(m_lastPos, m_werte.RawRingPos.load());
    // `fetch_sub` returns the count before the decrement: after `ReTrigger` sets 16, the 16th turn
    // leaves 0 and the 17th gives -1 and ends, so the recording runs 17 turns past the last
    // trigger, each turn's samples appended first.
    const std::int32_t left = m_cdc.fetch_sub(1) - 1;
    m_mzl -= 1;
    if (left < 0 || m_mzl < 0) {
        m_stopIt = true;
    }
    return !m_stopIt.load();
}

void TRecordIt::append(std::int32_t from, std::int32_t to) {
    const double* ring = m_werte.RawRing.get();
    const std::int32_t size = m_werte.RawRingSize;
    for (std::int32_t i = from; i != to; i = (i + 1) % size) {
        if (m_samples.size() == m_samples.capacity()) {
            break;  // longer than reserved: the rest would only come from a late turn
        }
        // round(x * 32767), samples beyond full scale held at the limits.
        std::byte out[2];
        writeSample(TSampleFormat::sfInt16, ring[i], out);
        std::int16_t sample;
        std::memcpy(&sample, out, sizeof sample);
        m_samples.push_back(sample);
    }
    // Set even when the capacity cut the copy short, so the next turn starts at the current
    // position.
    m_lastPos = to;
}

void TRecordIt::ReTrigger() {
    m_cdc.exchange(m_rtl);
}

void TRecordIt::StopRec() {
    m_stopIt = true;
}

void TRecordIt::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TRecordIt::finish() {
    m_written = writeFile();
    const bool failed = !m_written;
    // Finished before the post: whoever handles the command finds the result.
    m_finished = true;
    if (failed) {
        m_sink.PostCommand(kCmdRecorderFailed, kRecorderWriteFailed);
    }
}

Status TRecordIt::writeFile() const {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(m_request.file.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return Error{"cannot create " + m_request.file.string() + ": " + sf_strerror(nullptr)};
    }
    const std::string track = std::to_string(m_request.trackId);
    if (!m_request.title.empty()) {
        sf_set_string(file, SF_STR_TITLE, m_request.title.c_str());
    }
    sf_set_string(file, SF_STR_TRACKNUMBER, track.c_str());
    sf_set_string(file, SF_STR_ARTIST, kRecordingArtist);
    const auto count = static_cast<sf_count_t>(m_samples.size());
    const sf_count_t written = sf_write_short(file, m_samples.data(), count);
    // Taken before `sf_close`, after which the handle may not be used.
    const std::string writeError = written != count ? sf_strerror(file) : std::string();
    const int closed = sf_close(file);
    // A failed close also discards the file; its message then comes from the close code when the
    // write itself succeeded.
    if (written != count || closed != 0) {
        std::error_code ec;
        std::filesystem::remove(m_request.file, ec);  // a torn file is no recording
        return Error{"cannot write " + m_request.file.string() + ": " +
                     (writeError.empty() ? sf_error_number(closed) : writeError)};
    }
    return {};
}

}  // namespace dezimo::audio
