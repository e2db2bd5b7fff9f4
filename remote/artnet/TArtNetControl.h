#pragma once
// `TArtNetControl`: what exists while Art-Net runs: the counter of our poll replies and the list
// of the nodes found (one entry per DMX output port, keyed by its Port-Address). Created when
// Art-Net starts; freeing it empties the list. User-interface thread.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "remote/artnet/ArtNetPackets.h"

namespace dezimo {

struct TArtDevice {
    std::string Name;  // the node's long name
    std::string ShortName;
    std::string Ip;         // dotted decimal
    std::uint16_t adr = 0;  // Port-Address of one DMX output port
    bool selected = false;
};
using TaArtDevice = std::vector<TArtDevice>;

class TArtNetControl {
public:
    // Our ArtPollReply; the report counter advances with each (0..9999, then 0 again).
    std::array<std::uint8_t, kArtPollReplySize> AnswerToPoll(std::uint32_t myIp, int myUni, int mySub,
                                                             int myNet, int myStatusId,
                                                             const std::string& myStatus);
    // Adds one device per DMX output port of a node's ArtPollReply; anything else adds nothing.
    void CheckOpPollReply(std::span<const std::uint8_t> aData);
    // A device with the same Port-Address gets the new names (its address stays); otherwise the
    // device is appended. The device's index.
    int AddDevice(const TArtDevice& newDev);

    int GetNumDevices() const { return static_cast<int>(ArtDevices.size()); }
    std::string GetIpById(int id) const;    // empty for an invalid id
    std::string GetInfoById(int id) const;  // "name • ip • address"
    int GetAddress(int id) const;           // 0 for an invalid id
    int GetIdByAdr(int adr) const;          // -1 when no device has it
    const TaArtDevice& devices() const { return ArtDevices; }

private:
    bool validId(int id) const { return id >= 0 && id < GetNumDevices(); }

    int ccl = 0;
    TaArtDevice ArtDevices;
};

}  // namespace dezimo
