/*
 * Walks the system's adapter list with getifaddrs and keeps the IPv4 entries whose adapter passes
 * the sysfs state check, numbering them in list order. Entry i is returned as dotted text when bit
 * i of the mask is set.
 */
#include "remote/web/WebAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <fstream>

namespace dezimo {
namespace {

constexpr int kMaskBits = 32;

// The adapter's operational state from sysfs: up, unknown and dormant adapters take part.
bool usable(const char* interfaceName) {
    std::ifstream in(std::string("/sys/class/net/") + interfaceName + "/operstate");
    std::string state;
    in >> state;
    // A state file that cannot be read counts as usable, so such an adapter's address is kept
    // rather than dropped.
    return !in || state == "up" || state == "unknown" || state == "dormant";
}

}  // namespace

std::vector<std::string> EnabledWebAddresses(int useIps) {
    std::vector<std::string> enabled;
    ifaddrs* list = nullptr;
    // A failing getifaddrs yields an empty list, so the server then has no address to listen on.
    if (getifaddrs(&list) != 0) {
        return enabled;
    }
    int index = 0;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || !usable(entry->ifa_name)) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        // index counts every usable IPv4 entry, even one whose text conversion fails, so bit
        // positions stay tied to list order. For example, useIps = 5 (binary 101) enables entries
        // 0 and 2. The cast to unsigned lets bit 31 of a negative mask count, and the index bound
        // keeps the shift below 32.
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr && index < kMaskBits &&
            (static_cast<unsigned int>(useIps) >> index & 1u) != 0) {
            enabled.emplace_back(text);
        }
        ++index;
    }
    // The texts were copied into the strings above, so freeing the list here leaves them intact.
    freeifaddrs(list);
    return enabled;
}

}  // namespace dezimo
