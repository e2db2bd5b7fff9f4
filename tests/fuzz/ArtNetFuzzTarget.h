#pragma once
// What the Art-Net fuzzer does with one input, shared with the unit test that replays its seed
// corpus and every input that ever made it fail (tests/fuzz/regressions/artnet).
//
// The input is one received datagram. It goes through what the receiving side does with it: the
// opcode, the node-reply reader and the device list. A device that comes out must carry a 15-bit
// Port-Address of the packet's Net and SubNet, listed once, or the target aborts.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "remote/artnet/ArtNetPackets.h"
#include "remote/artnet/TArtNetControl.h"

namespace dezimo::fuzz {

inline void exerciseArtNetReader(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> packet(data, size);
    const int opCode = receivedOpCode(packet);
    TArtNetControl control;
    control.CheckOpPollReply(packet);
    if (control.GetNumDevices() > 0 && (opCode != kOpPollReply || size < kArtPollReplyMinSize)) {
        std::abort();
    }
    for (int id = 0; id < control.GetNumDevices(); ++id) {
        const int address = control.GetAddress(id);
        if (address > 0x7FFF || (address & 0x7FF0) != portAddress(data[18], data[19], 0) ||
            control.GetIdByAdr(address) != id) {
            std::abort();
        }
    }
}

}  // namespace dezimo::fuzz
