/*
 * Wraps one non-blocking IPv4 datagram socket. bind creates and configures it, sendTo and receive
 * move single datagrams, and waitReadable lets a caller block until receive has something to
 * return. Addresses and ports cross the interface in host byte order and are converted to network
 * order only inside sockaddr_in. Failures come back as Error values carrying errno's text.
 */
#include "remote/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "remote/net/LoopbackOnly.h"

namespace dezimo {

namespace {

sockaddr_in toSockaddr(Ipv4Endpoint endpoint) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(endpoint.address);
    sa.sin_port = htons(endpoint.port);
    return sa;
}

// Reads errno when called, so it must come straight after the failing system call, before anything
// else can overwrite errno.
Error systemError(const std::string& what) {
    return Error{what + ": " + std::strerror(errno)};
}

}  // namespace

Result<UdpSocket> UdpSocket::bind(Ipv4Endpoint local, bool broadcast) {
    // SOCK_NONBLOCK makes recvfrom return at once when nothing waits, which receive turns into an
    // empty result.
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        return systemError("socket");
    }
    const int on = 1;
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        return systemError("SO_REUSEADDR");
    }
    if (broadcast && ::setsockopt(fd.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        return systemError("SO_BROADCAST");
    }
    const sockaddr_in sa = toSockaddr(local);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        return systemError("bind " + formatIpv4(local.address) + ':' + std::to_string(local.port));
    }
    return UdpSocket(std::move(fd));
}

Status UdpSocket::sendTo(Ipv4Endpoint to, std::span<const std::uint8_t> bytes) {
    // Checked before any system call, so a refused destination never reaches the network.
    if (!sendAllowed(to.address)) {
        return Error{"send to " + formatIpv4(to.address) + ": only loopback (DEZIMO_LOOPBACK_ONLY)"};
    }
    const sockaddr_in sa = toSockaddr(to);
    const ssize_t sent = ::sendto(m_fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (sent < 0) {
        return systemError("send to " + formatIpv4(to.address) + ':' + std::to_string(to.port));
    }
    // A shorter count than the datagram's size is reported as an error, not as success.
    if (static_cast<std::size_t>(sent) != bytes.size()) {
        return Error{"send to " + formatIpv4(to.address) + ": datagram cut"};
    }
    return {};
}

std::optional<Datagram> UdpSocket::receive(std::span<std::uint8_t> buffer) {
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = ::recvfrom(m_fd.get(), buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) {
        return std::nullopt;
    }
    // A datagram longer than the buffer is cut to the buffer's size, and the size returned is the
    // cut length.
    return Datagram{static_cast<std::size_t>(got),
                    Ipv4Endpoint{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)}};
}

bool UdpSocket::waitReadable(int timeoutMs) const {
    pollfd p{m_fd.get(), POLLIN, 0};
    int ready = 0;
    do {
        // An interrupted poll starts again with the full timeout, so signals can stretch the total
        // wait beyond timeoutMs.
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (p.revents & POLLIN) != 0;
}

Ipv4Endpoint UdpSocket::localEndpoint() const {
    sockaddr_in sa{};
    socklen_t size = sizeof sa;
    if (::getsockname(m_fd.get(), reinterpret_cast<sockaddr*>(&sa), &size) != 0) {
        // A failed getsockname yields a default-constructed endpoint, not an error.
        return {};
    }
    return Ipv4Endpoint{ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
}

}  // namespace dezimo
