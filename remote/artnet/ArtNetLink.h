#pragma once
// `ArtNetLink`: Dezimo's Art-Net node at work: one UDP binding per local IPv4 address on port
// 6454, the DMX frame of the current level state sent to the target node every 150 ms, an
// ArtPoll every 3 s and the answers to other controllers' polls, and the list of the nodes found.
//
// GUI-free: the owner drives it with plain calls on its own schedule: `SendDmxFrame` every
// 150 ms, `SendArtPoll` every 3 s, `ReceivePending` whenever a socket of `socketFds` is readable
// (it tells when `SendPollAnswer` is due). A failed send switches the output off (`useDMX` false)
// and stops the link. User-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "remote/artnet/DmxFrameMode.h"
#include "remote/artnet/TArtNetControl.h"
#include "remote/artnet/TDMXData.h"
#include "remote/net/UdpSocket.h"

namespace dezimo {

struct ArtNetLinkOptions {
    std::uint16_t listenPort = kArtNetPort;                // port of the bindings (0: any free port)
    std::uint16_t targetPort = kArtNetPort;                // port of the target node
    Ipv4Endpoint pollTarget{kIpv4Broadcast, kArtNetPort};  // where ArtPoll goes
    // The machine's IPv4 addresses, read at each start (loopback addresses are bound last); none
    // (or none that can be bound) gives a single binding on any address and a free port, which
    // sends but hears no polls.
    std::function<std::vector<std::uint32_t>()> localAddresses;
};

class ArtNetLink {
public:
    // The status text of a stopped link.
    static constexpr const char* kStoppedStatus = "---";
    // Status text of our poll replies (fixed German, part of the protocol exchange).
    static constexpr const char* kPollStatus = "Alles klar beim Dezimo";

    ArtNetLink(TDMXData& data, ArtNetLinkOptions options);
    ~ArtNetLink();

    // Nothing unless `useDMX` is set and the link is stopped: binds, polls once, and forces the
    // next send to copy its frame.
    void StartArtNet();
    // One blank frame, then the bindings and the device list go.
    void StopArtNet();
    bool active() const { return !m_bindings.empty(); }

    // Sends the frame of the current state (a blank one when `stopping`).
    void SendDmxFrame(const LevelStates& states, bool stopping = false);
    // Only while `useDMX` is set: ArtPoll through the first binding.
    void SendArtPoll();
    // Reads every waiting datagram: node replies extend the device list; a poll is remembered
    // and the delay in ms (50..849, random) after which `SendPollAnswer` is due is returned.
    std::optional<int> ReceivePending();
    // Our ArtPollReply to the last poll, through the binding it came in on.
    void SendPollAnswer();

    // `artNetSetupMode`: 0 normal, 16..20 preview of a frame being edited, 255 blank while the
    // options dialog is open, 254 one blank frame, -1 after the dialog closed (like 0).
    int setupMode() const { return m_setupMode; }
    void setSetupMode(int mode) { m_setupMode = mode; }

    // "ArtNet: " + the target address while bound, "ArtNet: " + the socket layer's message on a
    // failure, "---" when stopped. The listener hears every change.
    const std::string& statusText() const { return m_status; }
    // Why the output last switched itself off; empty before.
    const std::string& lastError() const { return m_lastError; }
    void setStatusListener(std::function<void(const std::string&)> listener) {
        m_statusListener = std::move(listener);
    }

    // The descriptors to watch for received datagrams (empty while stopped).
    std::vector<int> socketFds() const;
    // Where the bindings listen (empty while stopped).
    std::vector<Ipv4Endpoint> boundEndpoints() const;
    // The nodes found since the start; nothing while stopped.
    const TArtNetControl* control() const { return m_control.get(); }

private:
    struct Binding {
        UdpSocket socket;
        std::uint32_t localAddress = 0;
    };
    struct PollSource {
        std::size_t binding = 0;
        Ipv4Endpoint from;
    };

    void setStatus(std::string status);
    // A failed send: the output goes off and the link stops.
    void fail(const std::string& why);

    TDMXData& m_data;
    const ArtNetLinkOptions m_options;
    std::vector<Binding> m_bindings;  // the "server": active while not empty
    std::unique_ptr<TArtNetControl> m_control;
    int m_setupMode = 0;
    std::optional<PollSource> m_pollSource;
    std::string m_status = kStoppedStatus;
    std::string m_lastError;
    std::function<void(const std::string&)> m_statusListener;
    std::mt19937 m_random;
};

}  // namespace dezimo
