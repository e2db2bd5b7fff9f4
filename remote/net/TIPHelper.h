#pragma once
// The machine's IPv4 addresses, one `TnetInfo` per address of each adapter that is up (or whose
// state is unknown or dormant, as the loopback's is): the addresses from getifaddrs, the adapter's
// state, kind and link speed from /sys/class/net/<adapter>/{operstate,wireless,speed}.
// Any thread; reads the system each time it is called.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dezimo {

// Operational states of an adapter (the numbers of RFC 2863's ifOperStatus).
inline constexpr int kOperUp = 1;
inline constexpr int kOperDown = 2;
inline constexpr int kOperUnknown = 4;
inline constexpr int kOperDormant = 5;

struct TnetInfo {
    std::string ipV4;           // dotted decimal
    std::string info;           // adapter name + ": " + its kind (and link speed when known)
    bool selected = false;      // the web interface listens on this address
    bool isWifi = false;        // a wireless LAN adapter
    int port = 0;               // not filled
    int status = kOperUnknown;  // operational state
    std::int64_t speedK = 0;    // link speed in Mbit/s (bit/s / 1,000,000), 0 when unknown
};

// One IPv4 address of an adapter as the system lists it.
struct InterfaceAddress {
    std::string adapter;
    std::uint32_t address = 0;  // host byte order
    bool loopback = false;
};

class TIPHelper {
public:
    // Clears `list` and fills it with the machine's addresses; false when the system's adapter
    // list could not be read.
    static bool SetNetInfo(std::vector<TnetInfo>& list);

    // The entries of `addresses` whose adapter is up, unknown or dormant, described from the
    // adapter folders below `sysClassNet`.
    static std::vector<TnetInfo> describe(const std::vector<InterfaceAddress>& addresses,
                                          const std::filesystem::path& sysClassNet);
};

}  // namespace dezimo
