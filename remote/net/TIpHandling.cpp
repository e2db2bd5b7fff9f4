/*
 * Holds the machine's IPv4 addresses from TIPHelper, each with a selection flag, and maps the
 * flags to and from a 32-bit mask by list position. Every accessor checks the id first, so an id
 * out of range reads as empty, false or an "Invalid Id" text and changes nothing.
 */
#include "remote/net/TIpHandling.h"

namespace dezimo {

TIpHandling::TIpHandling() {
    FillNetList();
}

bool TIpHandling::FillNetList() {
    // The old list is replaced either way, and a read that finds no addresses still returns false.
    return TIPHelper::SetNetInfo(m_netInfoList) && !m_netInfoList.empty();
}

std::string TIpHandling::GetIp(int id) const {
    return validId(id) ? m_netInfoList[id].ipV4 : std::string();
}

std::string TIpHandling::GetInfo(int id) const {
    return validId(id) ? m_netInfoList[id].info : "Invalid Id: " + std::to_string(id);
}

bool TIpHandling::GetIpState(int id) const {
    return validId(id) && m_netInfoList[id].selected;
}

void TIpHandling::SetIpState(int id, bool useIt) {
    if (validId(id)) {
        m_netInfoList[id].selected = useIt;
    }
}

std::uint32_t TIpHandling::GetUseState() const {
    std::uint32_t mask = 0;
    // Only indexes 0 to 31 fit the mask: in a list of 40, a selected entry 35 is left out.
    for (int id = 0; id < GetNumIps() && id < 32; ++id) {
        if (m_netInfoList[id].selected) {
            mask |= std::uint32_t{1} << id;
        }
    }
    return mask;
}

void TIpHandling::SetUseState(std::uint32_t newState) {
    for (int id = 0; id < GetNumIps(); ++id) {
        // Entries from index 32 on are always deselected.
        m_netInfoList[id].selected = id < 32 && (newState & (std::uint32_t{1} << id)) != 0;
    }
}

int TIpHandling::GetNumActive() const {
    int active = 0;
    for (const TnetInfo& entry : m_netInfoList) {
        active += entry.selected ? 1 : 0;
    }
    return active;
}

std::vector<std::string> TIpHandling::enabledIps() const {
    std::vector<std::string> ips;
    for (const TnetInfo& entry : m_netInfoList) {
        if (entry.selected) {
            ips.push_back(entry.ipV4);
        }
    }
    return ips;
}

}  // namespace dezimo
