/*
 * Lists the machine's IPv4 addresses with the state, kind and speed of their adapter. SetNetInfo
 * takes the addresses from getifaddrs, and describe reads each adapter's files under a folder
 * passed in as a parameter. Adapters that are down are left out, and an empty list remains when
 * getifaddrs fails.
 */
#include "remote/net/TIPHelper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>

#include "remote/net/Ipv4.h"

namespace dezimo {

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The operational state as /sys/class/net/<adapter>/operstate names it.
int operStatus(const std::string& state) {
    if (state == "up") {
        return kOperUp;
    }
    if (state == "dormant") {
        return kOperDormant;
    }
    // An unreadable operstate file yields an empty line, which counts as unknown, so such an
    // adapter is still listed.
    if (state == "unknown" || state.empty()) {
        return kOperUnknown;
    }
    return kOperDown;  // down, lowerlayerdown, notpresent, testing
}

}  // namespace

bool TIPHelper::SetNetInfo(std::vector<TnetInfo>& list) {
    list.clear();
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0) {
        return false;
    }
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* a = all; a != nullptr; a = a->ifa_next) {
        // Only IPv4 entries are kept; an adapter with several addresses appears once per address.
        if (a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_INET) {
            addresses.push_back(InterfaceAddress{
                a->ifa_name, ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr),
                (a->ifa_flags & IFF_LOOPBACK) != 0});
        }
    }
    ::freeifaddrs(all);
    list = describe(addresses, "/sys/class/net");
    return true;
}

std::vector<TnetInfo> TIPHelper::describe(const std::vector<InterfaceAddress>& addresses,
                                          const std::filesystem::path& sysClassNet) {
    std::vector<TnetInfo> list;
    for (const InterfaceAddress& a : addresses) {
        const std::filesystem::path folder = sysClassNet / a.adapter;
        TnetInfo entry;
        entry.status = operStatus(firstLine(folder / "operstate"));
        // Unknown and dormant adapters stay in the list; only the down states are skipped.
        if (entry.status != kOperUp && entry.status != kOperUnknown && entry.status != kOperDormant) {
            continue;
        }
        std::error_code ec;
        entry.isWifi = std::filesystem::exists(folder / "wireless", ec);
        try {
            // stoll throws on an empty or non-numeric line, which the catch below handles; a
            // negative value such as -1 becomes 0, which leaves the speed out of info.
            entry.speedK = std::max<std::int64_t>(0, std::stoll(firstLine(folder / "speed")));
        } catch (const std::exception&) {
            entry.speedK = 0;  // not readable while the link is down, or no such notion (loopback)
        }
        entry.ipV4 = formatIpv4(a.address);
        // E.g. "wlan0: WLAN, 300 Mbit/s" for a wireless adapter whose speed file reads 300.
        entry.info = a.adapter + ": " + (a.loopback ? "Loopback" : entry.isWifi ? "WLAN" : "Ethernet");
        if (entry.speedK > 0) {
            entry.info += ", " + std::to_string(entry.speedK) + " Mbit/s";
        }
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace dezimo
