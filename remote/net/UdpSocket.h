#pragma once
// `UdpSocket`: one non-blocking IPv4 UDP socket (POSIX), the transport of Art-Net and SNTP.
// Errors are results carrying the system's message. Move-only; closed when it goes.
// One thread at a time.

#include <cstdint>
#include <optional>
#include <span>

#include "common/Result.h"
#include "common/UniqueFd.h"
#include "remote/net/Ipv4.h"

namespace dezimo {

struct Datagram {
    std::size_t size = 0;  // bytes received (at most the buffer's size; the rest was cut)
    Ipv4Endpoint from;
};

class UdpSocket {
public:
    // Bound to `local` (port 0: any free port), SO_REUSEADDR set so that several programs may
    // listen on one port, and SO_BROADCAST when `broadcast`.
    static Result<UdpSocket> bind(Ipv4Endpoint local, bool broadcast);

    // Refused for addresses outside loopback while DEZIMO_LOOPBACK_ONLY is set (LoopbackOnly.h).
    Status sendTo(Ipv4Endpoint to, std::span<const std::uint8_t> bytes);
    // The next waiting datagram into `buffer`; nothing when none waits (or on a receive error,
    // which a datagram socket reports for an earlier send and which is not this datagram's).
    std::optional<Datagram> receive(std::span<std::uint8_t> buffer);
    // Waits up to timeoutMs for a datagram; true when one waits.
    bool waitReadable(int timeoutMs) const;
    // The address and port the socket is bound to.
    Ipv4Endpoint localEndpoint() const;
    int fd() const { return m_fd.get(); }

private:
    explicit UdpSocket(UniqueFd fd) : m_fd(std::move(fd)) {}

    UniqueFd m_fd;
};

}  // namespace dezimo
