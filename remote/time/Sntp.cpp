/*
 * Builds a 48-byte SNTP client request, sends it from a fresh UDP socket on any free port, and
 * waits for a reply that comes from the server's address and port and echoes our transmit stamp.
 * The reply's header is checked before its transmit stamp is turned into Unix milliseconds and
 * combined with our send and receive times into a sample. Two helpers convert between NTP's
 * 1900-based 32.32 fixed-point stamps and Unix milliseconds.
 */
#include "remote/time/Sntp.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

#include "remote/net/LoopbackOnly.h"
#include "remote/net/UdpSocket.h"

namespace dezimo {

namespace {

constexpr std::size_t kPacketSize = 48;
constexpr std::int64_t kNtpToUnixSeconds = 2208988800LL;  // 1900-01-01 to 1970-01-01

// NTP time stamps are seconds since 1900 in 32 bits; from 2036-02-07 on the count starts again
// (era 1). A value below 2^31 is taken to belong to era 1.
std::int64_t ntpToUnixMs(const std::uint8_t* p) {
    const std::uint32_t seconds = static_cast<std::uint32_t>(p[0]) << 24 |
                                  static_cast<std::uint32_t>(p[1]) << 16 |
                                  static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    const std::uint32_t fraction = static_cast<std::uint32_t>(p[4]) << 24 |
                                   static_cast<std::uint32_t>(p[5]) << 16 |
                                   static_cast<std::uint32_t>(p[6]) << 8 | p[7];
    // Example: seconds 0x7FFFFFFF is taken as era 1 and gains 2^32, while 0x80000000 stays in era
    // 0.
    const std::int64_t era = seconds < 0x80000000u ? (std::int64_t{1} << 32) : 0;
    const std::int64_t unixSeconds = static_cast<std::int64_t>(seconds) + era - kNtpToUnixSeconds;
    // The 32-bit fraction becomes milliseconds by multiplying by 1000 and shifting right by 32: a
    // fraction of 0x80000000 gives 500 ms.
    return unixSeconds * 1000 + ((static_cast<std::int64_t>(fraction) * 1000) >> 32);
}

void unixMsToNtp(std::int64_t unixMs, std::uint8_t* p) {
    const std::int64_t seconds = unixMs / 1000 + kNtpToUnixSeconds;
    const std::uint32_t wire = static_cast<std::uint32_t>(seconds);  // wraps into era 1 by itself
    // Example: unixMs 1500 gives 1 + kNtpToUnixSeconds seconds and a fraction of (500 << 32) /
    // 1000 = 0x80000000.
    const std::uint32_t fraction = static_cast<std::uint32_t>(((unixMs % 1000) << 32) / 1000);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(wire >> (24 - 8 * i));
        p[4 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
    }
}

Result<std::uint32_t> resolveIpv4(const std::string& host) {
    // A dotted address needs no lookup, so it still works when name lookups are refused.
    if (const auto address = parseIpv4(host)) {
        return *address;
    }
    if (loopbackOnly()) {
        return Error{host + ": no name lookups (DEZIMO_LOOPBACK_ONLY)"};
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0 || found == nullptr) {
        return Error{host + ": " + ::gai_strerror(rc)};
    }
    // Only the first address found is used. It is read before freeaddrinfo releases the list.
    const std::uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return address;
}

}  // namespace

Result<SntpSample> querySntp(const std::string& host, std::uint16_t port, int timeoutMs, const Clock& clock) {
    const auto address = resolveIpv4(host);
    if (!address) {
        return Error{address.error()};
    }
    auto socket = UdpSocket::bind(Ipv4Endpoint{0, 0}, false);
    if (!socket) {
        return Error{socket.error()};
    }
    const Ipv4Endpoint server{address.value(), port};
    std::array<std::uint8_t, kPacketSize> request{};
    request[0] = 0x23;  // no leap warning, version 4, mode 3 (client)
    const std::int64_t t1 = clock.utcMs();
    // A server copies this transmit stamp, bytes 40 to 47, into the originate field of its reply,
    // which the loop below compares.
    unixMsToNtp(t1, &request[40]);
    if (Status sent = socket.value().sendTo(server, request); !sent) {
        return Error{sent.error()};
    }
    std::array<std::uint8_t, 512> reply;
    // After each datagram, waited is measured again from t1 on our clock, so stray datagrams use
    // up the same time-out instead of restarting it.
    for (std::int64_t waited = 0; waited < timeoutMs; waited = clock.utcMs() - t1) {
        if (!socket.value().waitReadable(static_cast<int>(timeoutMs - waited))) {
            break;
        }
        const auto datagram = socket.value().receive(reply);
        const std::int64_t t4 = clock.utcMs();
        if (!datagram || datagram->from != server || datagram->size < kPacketSize ||
            !std::equal(request.begin() + 40, request.end(), reply.begin() + 24)) {
            continue;  // not the answer to this request
        }
        const int leap = reply[0] >> 6;
        const int version = (reply[0] >> 3) & 7;
        const int mode = reply[0] & 7;
        if (mode != 4 || version < 1 || version > 4) {
            return Error{host + ": not a time server's reply"};
        }
        // Leap indicator 3 marks an unsynchronised server, and stratum byte 0 marks a
        // kiss-o'-death reply.
        if (leap == 3 || reply[1] == 0) {
            return Error{host + ": the time server is not synchronised"};
        }
        const std::int64_t t3 = ntpToUnixMs(&reply[40]);
        // Example: t1 1000, t4 1100 and t3 5050 give an offset of 5050 - 1050 = 4000 ms and a
        // round trip of 100 ms.
        return SntpSample{t3, t3 - (t1 + t4) / 2, t4 - t1};
    }
    return Error{host + ": no answer within " + std::to_string(timeoutMs) + " ms"};
}

}  // namespace dezimo
