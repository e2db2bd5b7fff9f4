#pragma once
// IPv4 addresses and UDP endpoints as the network code passes them: the address as a 32-bit
// number in host byte order (127.0.0.1 is 0x7F000001), the port in host byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dezimo {

struct Ipv4Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    bool operator==(const Ipv4Endpoint&) const = default;
};

inline constexpr std::uint32_t kIpv4Loopback = 0x7F000001;
inline constexpr std::uint32_t kIpv4Broadcast = 0xFFFFFFFF;

// Strict dotted decimal: exactly four parts separated by dots, each a whole number 0..255 of
// one to three digits. Nothing for anything else (host names, blanks, signs, a trailing dot).
std::optional<std::uint32_t> parseIpv4(std::string_view text);
// "a.b.c.d".
std::string formatIpv4(std::uint32_t address);

}  // namespace dezimo
