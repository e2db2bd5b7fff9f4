#include "remote/artnet/ArtNetPackets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dezimo {

namespace {

constexpr char kArtNetId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
constexpr std::uint8_t kProtocolVersion = 14;
// Fixed identity of the product in our poll replies: an OEM code from the range the protocol
// leaves to unregistered products, and the ESTA prototype manufacturer code.
constexpr std::uint16_t kOemCode = 0x00FF;
constexpr std::uint16_t kEstaCode = 0x7FF0;
constexpr char kNodeName[] = "Dezimo 25 96";

// The text of a zero-padded field of `size` bytes at `offset`, up to its first zero byte.
std::string fieldText(std::span<const std::uint8_t> packet, std::size_t offset, std::size_t size) {
    const auto begin = packet.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(size), 0);
    return std::string(begin, end);
}

void putText(std::span<std::uint8_t> packet, std::size_t offset, std::size_t size, const std::string& text) {
    std::memcpy(packet.data() + offset, text.data(), std::min(size, text.size()));
}

}  // namespace

void InitHeader(std::span<std::uint8_t> buffer, int opCode) {
    if (buffer.size() < kArtHeaderSize) {
        return;
    }
    std::fill(buffer.begin(), buffer.end(), 0);
    std::memcpy(buffer.data(), kArtNetId, sizeof kArtNetId);
    buffer[8] = static_cast<std::uint8_t>(opCode & 0xFF);
    buffer[9] = static_cast<std::uint8_t>((opCode >> 8) & 0xFF);
    buffer[10] = 0;
    buffer[11] = kProtocolVersion;
}

int GetCommand(std::span<const std::uint8_t> packet) {
    if (packet.size() < 11) {
        return -1;
    }
    return packet[8] | (packet[9] << 8);
}

int receivedOpCode(std::span<const std::uint8_t> packet) {
    const int opCode = GetCommand(packet);
    if (opCode < 0 || std::memcmp(packet.data(), kArtNetId, sizeof kArtNetId) != 0) {
        return -1;
    }
    if (opCode != kOpPollReply &&
        (packet.size() < kArtHeaderSize || (packet[10] << 8 | packet[11]) < kProtocolVersion)) {
        return -1;
    }
    return opCode;
}

std::array<std::uint8_t, kArtPollSize> GetPoll() {
    std::array<std::uint8_t, kArtPollSize> poll{};
    InitHeader(poll, kOpPoll);
    poll[12] = 0x0C;
    poll[13] = 0x40;
    return poll;
}

std::array<std::uint8_t, kArtPollReplySize> AnswerToPoll(const PollReplyFields& f) {
    std::array<std::uint8_t, kArtPollReplySize> r{};
    InitHeader(r, kOpPollReply);
    // The reply has no protocol version: bytes 10..13 carry the node's address instead.
    for (int i = 0; i < 4; ++i) {
        const auto part = static_cast<std::uint8_t>(f.ip >> (24 - 8 * i));
        r[10 + i] = part;
        r[207 + i] = part;
    }
    r[14] = 0x36;
    r[15] = 0x19;
    r[16] = 25;
    r[17] = 80;
    r[18] = static_cast<std::uint8_t>(f.net);
    r[19] = static_cast<std::uint8_t>(f.subNet);
    r[20] = static_cast<std::uint8_t>(kOemCode >> 8);
    r[21] = static_cast<std::uint8_t>(kOemCode & 0xFF);
    r[23] = 0xC8;
    r[24] = static_cast<std::uint8_t>(kEstaCode & 0xFF);
    r[25] = static_cast<std::uint8_t>(kEstaCode >> 8);
    putText(r, 26, 17, kNodeName);
    putText(r, 44, 63, std::string(kNodeName) + "     ");
    char counter[48];
    std::snprintf(counter, sizeof counter, "#%04X [%04d] ", f.statusId & 0xFFFF, f.reportCounter % 10000);
    putText(r, 108, 63, counter + f.status);
    r[173] = 1;
    r[174] = 0x40;
    r[178] = 0x88;
    r[179] = 8;
    r[180] = 8;
    r[181] = 8;
    r[186] = static_cast<std::uint8_t>(f.universe);
    r[200] = 1;
    r[212] = 8;
    r[213] = 0xC0;
    r[224] = 8;
    r[225] = 21;
    r[227] = 32;
    return r;
}

std::optional<PollReplyNode> parsePollReply(std::span<const std::uint8_t> packet) {
    if (packet.size() < kArtPollReplyMinSize || receivedOpCode(packet) != kOpPollReply) {
        return std::nullopt;
    }
    PollReplyNode node;
    node.longName = fieldText(packet, 44, 64);
    node.shortName = fieldText(packet, 26, 18);
    node.ip = static_cast<std::uint32_t>(packet[10]) << 24 | static_cast<std::uint32_t>(packet[11]) << 16 |
              static_cast<std::uint32_t>(packet[12]) << 8 | packet[13];
    // Net, SubNet and SwOut are 7, 4 and 4 bits of the 15-bit Port-Address; what a node puts
    // into the other bits must not move the address out of that range.
    for (int i = 0; i < 4; ++i) {
        if (packet[174 + i] == 0x80) {
            node.outputAddresses.push_back(portAddress(packet[18], packet[19], packet[190 + i]));
        }
    }
    return node;
}

}  // namespace dezimo
