#pragma once
// `TIpHandling`: the machine's IPv4 addresses, read once when it is created, and which of them
// the user enabled for the web interface. The choice is stored as a bit mask ("UseIps": bit i =
// entry i; only the first 32 entries can be enabled), applied by position.
//
// One process-wide instance. Read and changed on the user-interface thread; the web server takes
// copies of the enabled addresses (`enabledIps`) when it starts.

#include <cstdint>
#include <string>
#include <vector>

#include "remote/net/TIPHelper.h"

namespace dezimo {

class TIpHandling {
public:
    // Reads the machine's addresses.
    TIpHandling();
    // With a given list (tests, and a machine whose list was read elsewhere).
    explicit TIpHandling(std::vector<TnetInfo> list) : m_netInfoList(std::move(list)) {}

    // Reads the list again; true when it could be read and holds at least one address.
    bool FillNetList();

    int GetNumIps() const { return static_cast<int>(m_netInfoList.size()); }
    std::string GetIp(int id) const;    // empty for an invalid id
    std::string GetInfo(int id) const;  // "Invalid Id: <id>" for an invalid id
    bool GetIpState(int id) const;      // false for an invalid id
    void SetIpState(int id, bool useIt);
    // Bit i = entry i selected; setting it selects exactly the entries of the set bits.
    std::uint32_t GetUseState() const;
    void SetUseState(std::uint32_t newState);
    bool IsUseIp() const { return GetNumActive() > 0; }
    int GetNumActive() const;

    // The enabled addresses in list order.
    std::vector<std::string> enabledIps() const;
    const std::vector<TnetInfo>& entries() const { return m_netInfoList; }

private:
    bool validId(int id) const { return id >= 0 && id < GetNumIps(); }

    std::vector<TnetInfo> m_netInfoList;
};

}  // namespace dezimo
