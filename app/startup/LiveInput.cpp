/*
 * Runs one input, a sample source or a device, on its own thread, which fills the rings until it
 * is stopped or the input ends. Start always stops the previous input first; Stop sets the stop
 * flag, joins the thread and then drops the input. The mutex guards the description, end reason
 * and notices that the thread shares with the owner. Acting as the device's message port, the
 * class queues notices and posts a command; takeNotices hands them over.
 */
#include "app/startup/LiveInput.h"

#include <chrono>

#include "audio/SourceDriver.h"

namespace dezimo {
namespace {

constexpr auto kStartPoll = std::chrono::milliseconds(5);

}  // namespace

LiveInput::LiveInput(Clock& clock, SampleRings& rings, AudioFlags& flags, CommandSink* sink)
    : m_clock(clock), m_rings(rings), m_flags(flags), m_sink(sink) {}

LiveInput::~LiveInput() {
    Stop();
}

void LiveInput::Start(std::unique_ptr<audio::SampleSource> source) {
    Stop();
    m_source = std::move(source);
    m_isDevice = false;
    {
        std::lock_guard lock(m_mutex);
        m_description = m_source->describe();
        m_endReason.clear();
    }
    // Both flags are set before the thread exists, so WaitForStart already sees a running input
    // and the first keepGoing call reads false for the stop flag.
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { deliver(); });
}

void LiveInput::Start(std::unique_ptr<audio::DeviceInput> device) {
    Stop();
    m_device = std::move(device);
    m_isDevice = true;
    {
        std::lock_guard lock(m_mutex);
        m_description = m_device->describe();
        m_endReason.clear();
    }
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { deliver(); });
}

void LiveInput::Stop() {
    if (!m_thread.joinable()) {
        return;
    }
    // The thread's keepGoing reads this flag, so join returns once the source or device gives up
    // its run loop.
    m_stop = true;
    m_thread.join();
    m_source.reset();
    m_device.reset();
    std::lock_guard lock(m_mutex);
    // A deliberate stop leaves no end reason behind.
    m_endReason.clear();
}

bool LiveInput::WaitForStart(int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Ends when the rings report InputRunning, when the thread has ended, or after the timeout,
    // polling every 5 ms; 5000 ms allows about 1000 polls.
    while (m_running.load() && !m_flags.test(InputRunning) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kStartPoll);
    }
    return m_running.load() && m_flags.test(InputRunning);
}

std::string LiveInput::Describe() const {
    std::lock_guard lock(m_mutex);
    return m_description;
}

std::string LiveInput::endReason() const {
    std::lock_guard lock(m_mutex);
    return m_endReason;
}

audio::DeviceFacts LiveInput::facts() const {
    // The device lives until Stop, which runs on the owner's thread like this call's callers.
    return m_isDevice.load() && m_device ? m_device->facts() : audio::DeviceFacts{};
}

std::vector<std::string> LiveInput::takeNotices() {
    std::lock_guard lock(m_mutex);
    // Leaves the list empty, so each notice is taken only once.
    return std::exchange(m_notices, {});
}

MessageButton LiveInput::ShowMyMessage(const std::string& text, int, int, int, int) {
    {
        std::lock_guard lock(m_mutex);
        m_notices.push_back(text);
    }
    if (m_sink != nullptr) {
        // Each notice posts kCmdInputEnded and answers with the left button without showing
        // anything.
        m_sink->PostCommand(kCmdInputEnded, 0);
    }
    return MessageButton::Left;
}

void LiveInput::deliver() {
    const auto keepGoing = [this] { return !m_stop.load(); };
    Status status;
    if (m_device) {
        status = m_device->run(m_rings, m_flags, m_clock, -1, keepGoing);
    } else {
        audio::SourceDriver driver(*m_source, m_rings, m_flags);
        status = driver.runRealtime(m_clock, keepGoing);
    }
    // A stop that was asked for records no reason and posts nothing.
    if (m_stop.load()) {
        m_running = false;
        return;
    }
    {
        // Before the end shows, so that whoever sees it finds the reason.
        std::lock_guard lock(m_mutex);
        // A successful status means that the source ran out.
        m_endReason = status ? "end of the source" : status.error();
    }
    m_running = false;
    if (m_sink != nullptr) {
        // A lost device posts kCmdDeviceLost before the general end command.
        if (m_device) {
            m_sink->PostCommand(kCmdDeviceLost, 0);
        }
        m_sink->PostCommand(kCmdInputEnded, 0);
    }
}

}  // namespace dezimo
