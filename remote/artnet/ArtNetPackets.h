#pragma once
// The Art-Net packets Dezimo speaks (protocol version 14, UDP port 6454): their common header,
// the opcode of a received packet, ArtPoll, our ArtPollReply and the reading of other nodes'
// ArtPollReply. Pure byte work on caller-given buffers; every reader checks the length first
// and never reads past the end of what it was given.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dezimo {

inline constexpr std::uint16_t kArtNetPort = 6454;
inline constexpr int kOpPoll = 0x2000;
inline constexpr int kOpPollReply = 0x2100;
inline constexpr int kOpDmx = 0x5000;

inline constexpr std::size_t kArtHeaderSize = 12;
inline constexpr std::size_t kArtPollSize = 14;
inline constexpr std::size_t kArtPollReplySize = 239;
inline constexpr std::size_t kArtDmxSize = 530;
inline constexpr std::size_t kArtDmxDataOffset = 18;
inline constexpr std::size_t kArtDmxSequenceOffset = 12;
// The last byte the reader of an ArtPollReply needs is the fourth SwOut (193).
inline constexpr std::size_t kArtPollReplyMinSize = 194;

// Clears `buffer` and writes "Art-Net\0", the opcode (little-endian) and protocol version 14.
// Writes nothing into a buffer shorter than the 12-byte header.
void InitHeader(std::span<std::uint8_t> buffer, int opCode);

// The opcode of a packet (bytes 8..9, little-endian), or -1 for fewer than 11 bytes; nothing else
// is checked.
int GetCommand(std::span<const std::uint8_t> packet);

// The opcode of a received packet worth acting on, or -1: fewer than 11 bytes, an ID other than
// "Art-Net\0", or, for every packet but ArtPollReply (whose bytes 10..13 hold the node's
// address), a protocol version below 14.
int receivedOpCode(std::span<const std::uint8_t> packet);

// The 14-byte ArtPoll: flags 0x0C (send replies on change, diagnostics), priority 0x40.
std::array<std::uint8_t, kArtPollSize> GetPoll();

// Our ArtPollReply. `reportCounter` (0..9999) is the number in the node report.
struct PollReplyFields {
    std::uint32_t ip = 0;  // host byte order
    int universe = 0;
    int subNet = 0;
    int net = 0;
    int statusId = 1;
    std::string status;
    int reportCounter = 0;
};
std::array<std::uint8_t, kArtPollReplySize> AnswerToPoll(const PollReplyFields& fields);

// What a node's ArtPollReply tells about its DMX outputs.
struct PollReplyNode {
    std::string longName;              // bytes 44..107 up to the first zero
    std::string shortName;             // bytes 26..43 up to the first zero
    std::uint32_t ip = 0;              // bytes 10..13
    std::vector<int> outputAddresses;  // the 15-bit Port-Address of each DMX512 output port
};
// Nothing for a packet that is not a whole ArtPollReply (too short, another opcode, not Art-Net).
std::optional<PollReplyNode> parsePollReply(std::span<const std::uint8_t> packet);

// The 15-bit Port-Address of Net (0..127), SubNet (0..15) and Universe (0..15).
constexpr int portAddress(int net, int subNet, int universe) {
    return (net & 0x7F) * 256 + (subNet & 0x0F) * 16 + (universe & 0x0F);
}

}  // namespace dezimo
