/*
 * Builds our poll replies with a wrapping report counter and collects the DMX output ports that
 * other nodes announce in their ArtPollReply into a list keyed by Port-Address; CheckOpPollReply
 * feeds AddDevice, and the getters read the list by index.
 */
#include "remote/artnet/TArtNetControl.h"

#include "remote/net/Ipv4.h"
#include "texts/LevelNames.h"

namespace dezimo {

std::array<std::uint8_t, kArtPollReplySize> TArtNetControl::AnswerToPoll(std::uint32_t myIp, int myUni,
                                                                         int mySub, int myNet, int myStatusId,
                                                                         const std::string& myStatus) {
    const auto reply =
        dezimo::AnswerToPoll(PollReplyFields{myIp, myUni, mySub, myNet, myStatusId, myStatus, ccl});
    // Advances after the reply is built, so the first reply carries 0, and the one after 9999
    // carries 0 again.
    ccl = ccl >= 9999 ? 0 : ccl + 1;
    return reply;
}

void TArtNetControl::CheckOpPollReply(std::span<const std::uint8_t> aData) {
    const auto node = parsePollReply(aData);
    if (!node) {
        return;
    }
    // A node with four output ports yields four devices that share its names and IP, one per
    // Port-Address.
    for (const int address : node->outputAddresses) {
        AddDevice(TArtDevice{node->longName, node->shortName, formatIpv4(node->ip),
                             static_cast<std::uint16_t>(address), false});
    }
}

int TArtNetControl::AddDevice(const TArtDevice& newDev) {
    const int known = GetIdByAdr(newDev.adr);
    if (known >= 0) {
        // Only the names are refreshed; Ip and selected keep their old values, so a node that
        // moves to another IP under the same Port-Address keeps showing the old one.
        ArtDevices[known].Name = newDev.Name;
        ArtDevices[known].ShortName = newDev.ShortName;
        return known;
    }
    ArtDevices.push_back(newDev);
    return GetNumDevices() - 1;
}

std::string TArtNetControl::GetIpById(int id) const {
    return validId(id) ? ArtDevices[id].Ip : std::string();
}

std::string TArtNetControl::GetInfoById(int id) const {
    if (!validId(id)) {
        return "Invalid ArtnetInfo ID: " + std::to_string(id);
    }
    const TArtDevice& d = ArtDevices[id];
    return d.Name + BulletSeparator + d.Ip + BulletSeparator + std::to_string(d.adr);
}

int TArtNetControl::GetAddress(int id) const {
    return validId(id) ? ArtDevices[id].adr : 0;
}

int TArtNetControl::GetIdByAdr(int adr) const {
    for (int id = 0; id < GetNumDevices(); ++id) {
        if (ArtDevices[id].adr == adr) {
            return id;
        }
    }
    return -1;
}

}  // namespace dezimo
