#include "app/startup/LiveInput.h"

#include "audio/SourceDriver.h"

namespace dezimo {
namespace {

constexpr int kReadinessCommand = 15;  // re-evaluate the readiness for a measurement

}  // namespace

LiveInput::LiveInput(Clock& clock, SampleRings& rings, AudioFlags& flags, CommandSink* sink)
    : m_clock(clock), m_rings(rings), m_flags(flags), m_sink(sink) {}

LiveInput::~LiveInput() { Stop(); }

void LiveInput::Start(std::unique_ptr<audio::SampleSource> source) {
    Stop();
    m_source = std::move(source);
    {
        std::lock_guard lock(m_mutex);
        m_description = m_source->describe();
        m_endReason.clear();
    }
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { feed(); });
}

void LiveInput::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    m_stop = true;
    m_thread.join();
    m_source.reset();
    std::lock_guard lock(m_mutex);
    m_endReason.clear();
}

std::string LiveInput::Describe() const {
    std::lock_guard lock(m_mutex);
    return m_description;
}

std::string LiveInput::endReason() const {
    std::lock_guard lock(m_mutex);
    return m_endReason;
}

void LiveInput::feed() {
    audio::SourceDriver driver(*m_source, m_rings, m_flags);
    const Status status = driver.runRealtime(m_clock, [this] { return !m_stop.load(); });
    m_running = false;
    if (m_stop.load()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_endReason = status ? "end of the source" : status.error();
    }
    if (m_sink != nullptr) {
        m_sink->PostCommand(kReadinessCommand, 0);
    }
}

}  // namespace dezimo
