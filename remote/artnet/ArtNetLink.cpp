/*
 * Runs the Art-Net node over the UDP bindings in m_bindings, and whether that vector is non-empty
 * is what active() reports. StartArtNet binds one socket per local address, or a fallback on any
 * address. Frames and polls leave through the first binding, and ReceivePending sorts incoming
 * datagrams into node replies and polls. SendPollAnswer answers through the binding a poll came in
 * on. A failed frame send goes through fail, which switches the output off and stops the link.
 */
#include "remote/artnet/ArtNetLink.h"

#include <algorithm>
#include <array>

namespace dezimo {

namespace {

// Larger than any packet read here; longer datagrams are cut, which the readers allow.
constexpr std::size_t kReceiveBufferSize = 1024;
constexpr int kPollAnswerMinDelayMs = 50;
constexpr int kPollAnswerDelaySpreadMs = 799;

}  // namespace

ArtNetLink::ArtNetLink(TDMXData& data, ArtNetLinkOptions options)
    : m_data(data), m_options(std::move(options)), m_random(std::random_device{}()) {}

ArtNetLink::~ArtNetLink() = default;

void ArtNetLink::StartArtNet() {
    if (!m_data.GetUseIt() || active()) {
        return;
    }
    // A new start drops any preview or blank mode left from an earlier session.
    m_setupMode = 0;
    m_control = std::make_unique<TArtNetControl>();
    std::vector<std::uint32_t> addresses =
        m_options.localAddresses ? m_options.localAddresses() : std::vector<std::uint32_t>{};
    // Frames and polls go out through the first binding: one on the network, not the loopback,
    // whenever the machine has one.
    std::stable_partition(addresses.begin(), addresses.end(),
                          [](std::uint32_t a) { return (a >> 24) != 127; });
    std::string lastError;
    // Addresses are bound in partitioned order, so the first binding is a network one when any
    // binds; an address that fails is skipped.
    for (const std::uint32_t address : addresses) {
        auto socket = UdpSocket::bind(Ipv4Endpoint{address, m_options.listenPort}, true);
        if (socket) {
            m_bindings.push_back(Binding{std::move(socket).value(), address});
        } else {
            lastError = socket.error();
        }
    }
    // The fallback binding has localAddress 0, which then goes into poll replies.
    if (m_bindings.empty()) {
        auto socket = UdpSocket::bind(Ipv4Endpoint{0, 0}, true);
        if (!socket) {
            // If even the fallback fails, the control is dropped too, so the link is fully stopped
            // and the status carries the socket error.
            m_control.reset();
            setStatus("ArtNet: " + socket.error());
            return;
        }
        m_bindings.push_back(Binding{std::move(socket).value(), 0});
    }
    setStatus("ArtNet: " + m_data.GetIp());
    SendArtPoll();
    m_data.Reset();
}

void ArtNetLink::StopArtNet() {
    m_setupMode = 0;
    // The blank frame must go out before the bindings are cleared, because SendDmxFrame does
    // nothing once they are gone.
    SendDmxFrame(LevelStates{}, true);
    m_bindings.clear();
    m_pollSource.reset();
    m_control.reset();
    setStatus(kStoppedStatus);
}

void ArtNetLink::SendDmxFrame(const LevelStates& states, bool stopping) {
    if (!active()) {
        return;
    }
    const int mode = stopping ? kDmxModeBlank : dmxFrameMode(states, m_data.GetDMXShow(), m_setupMode);
    const std::span<const std::uint8_t> packet = m_data.GetSendData(mode);
    // The target is parsed on every frame, so a changed address takes effect at the next send; one
    // that does not parse stops the link like a failed send.
    const auto target = parseIpv4(m_data.GetIp());
    if (!target) {
        fail("invalid target address " + m_data.GetIp());
        return;
    }
    if (Status sent = m_bindings.front().socket.sendTo(Ipv4Endpoint{*target, m_options.targetPort}, packet);
        !sent) {
        fail(sent.error());
    }
}

void ArtNetLink::SendArtPoll() {
    if (!active() || !m_data.GetUseIt()) {
        return;
    }
    // A poll that cannot go out (no route for the broadcast) only leaves the device list empty.
    (void)m_bindings.front().socket.sendTo(m_options.pollTarget, GetPoll());
}

std::optional<int> ArtNetLink::ReceivePending() {
    std::optional<int> answerDelay;
    std::array<std::uint8_t, kReceiveBufferSize> buffer;
    for (std::size_t b = 0; b < m_bindings.size() && m_control; ++b) {
        // receive is called until it yields nothing, draining every waiting datagram of this
        // binding before the next.
        while (auto datagram = m_bindings[b].socket.receive(buffer)) {
            const std::span<const std::uint8_t> packet(buffer.data(), datagram->size);
            switch (receivedOpCode(packet)) {
                case kOpPoll:
                    // Only the latest poll is kept: a second poll in one pass overwrites the
                    // source and draws a new delay.
                    m_pollSource = PollSource{b, datagram->from};
                    answerDelay = kPollAnswerMinDelayMs +
                                  std::uniform_int_distribution<int>(0, kPollAnswerDelaySpreadMs)(m_random);
                    break;
                case kOpPollReply:
                    m_control->CheckOpPollReply(packet);
                    break;
                default:
                    break;
            }
        }
    }
    return answerDelay;
}

void ArtNetLink::SendPollAnswer() {
    // The stored binding index is checked against the current bindings before use.
    if (!active() || !m_control || !m_pollSource || m_pollSource->binding >= m_bindings.size()) {
        return;
    }
    Binding& binding = m_bindings[m_pollSource->binding];
    const auto reply = m_control->AnswerToPoll(binding.localAddress, 0, 0, 0, 1, kPollStatus);
    // A reply that cannot go out is not worth stopping the output for: the next poll asks again.
    (void)binding.socket.sendTo(m_pollSource->from, reply);
}

std::vector<int> ArtNetLink::socketFds() const {
    std::vector<int> fds;
    for (const Binding& binding : m_bindings) {
        fds.push_back(binding.socket.fd());
    }
    return fds;
}

std::vector<Ipv4Endpoint> ArtNetLink::boundEndpoints() const {
    std::vector<Ipv4Endpoint> endpoints;
    for (const Binding& binding : m_bindings) {
        endpoints.push_back(binding.socket.localEndpoint());
    }
    return endpoints;
}

void ArtNetLink::setStatus(std::string status) {
    // Setting the same text again does not call the listener.
    if (status == m_status) {
        return;
    }
    m_status = std::move(status);
    if (m_statusListener) {
        m_statusListener(m_status);
    }
}

void ArtNetLink::fail(const std::string& why) {
    m_lastError = why;
    // With useDMX cleared, StartArtNet and SendArtPoll do nothing until the output is switched on
    // again.
    m_data.SetUseIt(false);
    m_bindings.clear();  // before the stop, so that it sends no blank frame through a failing socket
    StopArtNet();
}

}  // namespace dezimo
