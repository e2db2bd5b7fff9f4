#pragma once
// A stand-in time server on 127.0.0.1 for the SNTP client's unit tests: a thread that answers
// each request once with a reply that `shape` may spoil, its clock `offsetMs` ahead of ours.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "common/Clock.h"
#include "remote/net/UdpSocket.h"

namespace dezimo::testing {

// Writes a Unix time in ms as an NTP time stamp (seconds since 1900, 32.32 fixed point).
inline void putNtpTime(std::int64_t unixMs, std::uint8_t* p) {
    const auto seconds = static_cast<std::uint32_t>(unixMs / 1000 + 2208988800LL);
    const auto fraction = static_cast<std::uint32_t>(((unixMs % 1000) << 32) / 1000);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
        p[4 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
    }
}

class FakeTimeServer {
public:
    using Reply = std::array<std::uint8_t, 48>;

    FakeTimeServer(std::int64_t offsetMs, std::function<void(Reply&)> shape = {})
        : m_socket(UdpSocket::bind(Ipv4Endpoint{kIpv4Loopback, 0}, false).value()),
          m_offsetMs(offsetMs),
          m_shape(std::move(shape)),
          m_thread([this] { serve(); }) {}
    ~FakeTimeServer() {
        m_stop.store(true);
        m_thread.join();
    }

    std::uint16_t port() const { return m_socket.localEndpoint().port; }
    int requests() const { return m_requests.load(); }

private:
    void serve() {
        std::array<std::uint8_t, 512> request;
        while (!m_stop.load()) {
            if (!m_socket.waitReadable(20)) {
                continue;
            }
            const auto datagram = m_socket.receive(request);
            if (!datagram || datagram->size < 48) {
                continue;
            }
            ++m_requests;
            Reply reply{};
            reply[0] = 0x24;  // no leap warning, version 4, mode 4 (server)
            reply[1] = 2;     // stratum
            std::copy(request.begin() + 40, request.begin() + 48, reply.begin() + 24);
            const std::int64_t now = m_clock.utcMs() + m_offsetMs;
            putNtpTime(now, &reply[32]);
            putNtpTime(now, &reply[40]);
            if (m_shape) {
                m_shape(reply);
            }
            (void)m_socket.sendTo(datagram->from, reply);
        }
    }

    SystemClock m_clock;
    UdpSocket m_socket;
    const std::int64_t m_offsetMs;
    std::function<void(Reply&)> m_shape;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace dezimo::testing
