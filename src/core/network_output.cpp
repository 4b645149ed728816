// SPDX-License-Identifier: Apache-2.0
// Windows' socket headers go before anything that may bring windows.h.
#ifdef _WIN32
#include <winsock2.h>
#endif

#include "core/network_output.h"

#include "core/global.h"

#include <asio/io_context.hpp>
#include <asio/ip/multicast.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::udp;

asio::ip::address_v4 ToAsio(const Ipv4 &a)
{
    return asio::ip::address_v4(a);
}

// The interface of the address, when it is one of the machine's.
std::optional<NetworkInterface> InterfaceOf(const Ipv4 &address)
{
    // The interfaces are listed again on every call, and the first one whose address matches
    // exactly is returned.
    for (const NetworkInterface &i : ListIpv4Interfaces())
        if (i.address == address)
            return i;
    return std::nullopt;
}

std::string Failure(std::string_view what, const std::error_code &error)
{
    return std::string(what) + ": " + error.message();
}

} // namespace

// Holds the socket and the state of one open output. Open builds it completely and hands it to
// impl_ only after every step has succeeded, so a failed Open leaves no half-opened output behind.
struct NetworkOutput::Impl {
    asio::io_context context;
    udp::socket socket{context};
    uint8_t kind = itSACN;
    uint16_t universe = 1;
    SacnSource source;
    udp::endpoint destination;
    udp::endpoint discoveryDestination;
    std::string description;
    uint8_t sequence = 0; // sACN: the last one sent; Art-Net: 0 until the first
    Clock::time_point nextDiscovery{};
    bool sentAny = false;
    uint8_t frame[FrameSlots]{};
    int frameSlots = 0;
    // The buffer is sized for the largest of the three packet kinds, so one buffer serves sACN
    // data, sACN discovery and ArtDmx.
    uint8_t packet[std::max({SacnMaxDataPacket, SacnMaxDiscoveryPacket, ArtMaxDmxPacket})]{};

    void SendSacn(uint8_t options, std::error_code &error)
    {
        // The packet uses frame and frameSlots as the last SendFrame or SendClosing left them. It
        // carries the current sequence, and the counter then advances, so the first packet after
        // an open carries 0.
        const int n = BuildSacnData(packet, source, universe, sequence, options, frame, frameSlots);
        sequence = static_cast<uint8_t>(sequence + 1); // wraps 255 -> 0
        socket.send_to(asio::buffer(packet, static_cast<size_t>(n)), destination, 0, error);
    }
    void SendDiscovery(std::error_code &error)
    {
        // Announces this single universe as page 0 of a list whose last page is 0.
        const int n = BuildSacnDiscovery(packet, source, 0, 0, &universe, 1);
        socket.send_to(asio::buffer(packet, static_cast<size_t>(n)), discoveryDestination, 0,
                       error);
    }
};

NetworkOutput::NetworkOutput() = default;
NetworkOutput::~NetworkOutput()
{
    Close();
}

bool NetworkOutput::IsOpen() const
{
    return impl_ && impl_->socket.is_open();
}

std::string NetworkOutput::Description() const
{
    return impl_ ? impl_->description : std::string();
}

std::string NetworkOutput::Open(const NetworkTarget &target)
{
    // Close comes first, so an output that was open stays closed if anything below fails.
    Close();
    const bool sacn = target.kind == itSACN;
    if (!sacn && target.kind != itArtNet)
        return "not a network output kind";
    // Each kind has its own range: 1..63999 for sACN universes and 0..32767 for Art-Net port
    // addresses. A value outside it fails before any socket is made.
    if (sacn ? target.universe < SacnMinUniverse || target.universe > SacnMaxUniverse
             : target.universe < 0 || target.universe > ArtNetMaxPortAddress)
        return sacn ? "sACN universe " + std::to_string(target.universe) +
                          " is out of range (1..63999)"
                    : "Art-Net port address " + std::to_string(target.universe) +
                          " is out of range (0..32767)";

    std::optional<Ipv4> local;
    std::optional<NetworkInterface> localInterface;
    // A given interface address must match one of the machine's current addresses. Its interface
    // also supplies the broadcast address that Art-Net needs when no destination is given.
    if (!target.interfaceAddress.empty()) {
        local = ParseIpv4(target.interfaceAddress);
        if (!local)
            return "interface \"" + target.interfaceAddress + "\" is not an IPv4 address";
        localInterface = InterfaceOf(*local);
        if (!localInterface)
            return "no interface of this machine has the address " + target.interfaceAddress;
    }
    Ipv4 to;
    if (!target.destination.empty()) {
        const auto parsed = ParseIpv4(target.destination);
        if (!parsed)
            return "destination \"" + target.destination + "\" is not an IPv4 address";
        to = *parsed;
    } else if (sacn) {
        to = SacnUniverseGroup(static_cast<uint16_t>(target.universe));
    } else if (localInterface) {
        to = localInterface->Broadcast();
    } else {
        return "Art-Net needs an interface (for its broadcast) or a destination";
    }

    auto impl = std::make_unique<Impl>();
    impl->kind = target.kind;
    impl->universe = static_cast<uint16_t>(target.universe);
    impl->source = target.source;
    impl->destination = udp::endpoint(ToAsio(to), sacn ? SacnPort : ArtNetPort);
    // Discovery goes where the data goes when that is one receiver.
    impl->discoveryDestination =
        IsMulticast(to) ? udp::endpoint(ToAsio(SacnDiscoveryGroup), SacnPort) : impl->destination;

    std::error_code error;
    udp::socket &s = impl->socket;
    s.open(udp::v4(), error);
    if (error)
        return Failure("cannot open a socket", error);
    // Binding to port 0 on the interface address fixes the source address and leaves the source
    // port to the system. Without an interface, the system chooses both.
    if (local)
        s.bind(udp::endpoint(ToAsio(*local), 0), error);
    if (error)
        return Failure("cannot send from " + target.interfaceAddress, error);
    // Multicast is sent from the chosen interface. Every destination that is not multicast,
    // unicast included, gets the broadcast option.
    if (IsMulticast(to)) {
        if (local)
            s.set_option(asio::ip::multicast::outbound_interface(ToAsio(*local)), error);
        // Receivers on this machine take the stream too.
        if (!error)
            s.set_option(asio::ip::multicast::enable_loopback(true), error);
        if (error)
            return Failure("cannot send multicast from " + target.interfaceAddress, error);
    } else {
        s.set_option(asio::socket_base::broadcast(true), error);
        if (error)
            return Failure("cannot allow broadcast", error);
    }

    // For Art-Net the port address is shown as net:sub-net:universe, so port address 0x0123 gives
    // "Art-Net 1:2:3 to …".
    impl->description = (sacn ? "sACN universe " + std::to_string(target.universe)
                              : "Art-Net " + ArtNetPortAddressText(impl->universe)) +
                        " to " + Ipv4Text(to) +
                        (local ? " from " + target.interfaceAddress : std::string());
    impl_ = std::move(impl);
    return {};
}

FrameTrace NetworkOutput::SendFrame(Clock::time_point now, std::error_code &error)
{
    // error is cleared on every call. A closed output returns an empty trace and sends nothing.
    error.clear();
    FrameTrace trace;
    if (!IsOpen())
        return trace;
    Impl &d = *impl_;
    // The length is read again for each frame, so a change to LimitLength or EndChannel takes
    // effect on the next packet.
    TakeLiveFrame(d.frame);
    d.frameSlots = FrameLength();
    trace.dataStart = now;
    if (d.kind == itSACN) {
        trace.slotCount = d.frameSlots;
        d.SendSacn(0, error);
        // A discovery packet goes out with the first frame after an open. After that, one goes out
        // with the first frame at or after each SacnDiscoveryIntervalMs deadline.
        if (!d.sentAny || now >= d.nextDiscovery) {
            std::error_code discoveryError;
            d.SendDiscovery(discoveryError);
            d.nextDiscovery = now + std::chrono::milliseconds(SacnDiscoveryIntervalMs);
            // The error from the data send takes priority. A discovery error is reported only when
            // the data packet went out without one.
            if (!error)
                error = discoveryError;
        }
    } else {
        // NextArtNetSequence never returns 0, so the first frame after an open carries sequence 1.
        d.sequence = NextArtNetSequence(d.sequence);
        const int n = BuildArtDmx(d.packet, d.sequence, d.universe, d.frame, d.frameSlots);
        // Counts the start code plus the channel bytes in the packet, padding included. For
        // example, 513 slots give 513, and 4 slots (3 channels padded to 4) give 5.
        trace.slotCount = 1 + (n - ArtDmxHeaderSize);
        d.socket.send_to(asio::buffer(d.packet, static_cast<size_t>(n)), d.destination, 0, error);
    }
    // sentAny is set even when the send failed, so a later SendClosing repeats this frame instead
    // of taking a new one.
    d.sentAny = true;
    return trace;
}

void NetworkOutput::SendClosing()
{
    if (!IsOpen() || impl_->kind != itSACN)
        return;
    Impl &d = *impl_;
    // When no frame has been sent, the buffer is still empty, so the live frame is taken first.
    // Otherwise the terminating packets repeat the last frame sent.
    if (!d.sentAny) {
        TakeLiveFrame(d.frame);
        d.frameSlots = FrameLength();
    }
    // Receivers drop the source at once instead of holding its last levels.
    for (int i = 0; i < SacnTerminatingPackets; ++i) {
        std::error_code ignored;
        // Each terminating packet advances the sequence like any data packet, and its send errors
        // are ignored.
        d.SendSacn(SacnOptionStreamTerminated, ignored);
    }
}

void NetworkOutput::Close()
{
    // Closing an output that is already closed does nothing. An error from closing the socket is
    // ignored.
    if (!impl_)
        return;
    std::error_code ignored;
    impl_->socket.close(ignored);
    impl_.reset();
}

std::vector<ArtNetNode> PollArtNetNodes(const std::string &interfaceAddress,
                                        const std::string &destination,
                                        std::chrono::milliseconds wait, std::string &error)
{
    std::vector<ArtNetNode> nodes;
    error.clear();
    std::optional<Ipv4> local;
    std::optional<NetworkInterface> localInterface;
    // The interface and destination are resolved with the same rules and messages as Open's
    // Art-Net branch.
    if (!interfaceAddress.empty()) {
        local = ParseIpv4(interfaceAddress);
        if (!local) {
            error = "interface \"" + interfaceAddress + "\" is not an IPv4 address";
            return nodes;
        }
        localInterface = InterfaceOf(*local);
        if (!localInterface) {
            error = "no interface of this machine has the address " + interfaceAddress;
            return nodes;
        }
    }
    Ipv4 to;
    if (!destination.empty()) {
        const auto parsed = ParseIpv4(destination);
        if (!parsed) {
            error = "destination \"" + destination + "\" is not an IPv4 address";
            return nodes;
        }
        to = *parsed;
    } else if (localInterface) {
        to = localInterface->Broadcast();
    } else {
        error = "the poll needs an interface (for its broadcast) or a destination";
        return nodes;
    }

    // Each poll uses its own context and socket, and the socket closes when the function returns.
    asio::io_context context;
    udp::socket socket(context);
    std::error_code ec;
    socket.open(udp::v4(), ec);
    // Nodes answer to the Art-Net port, by broadcast or to the poll's
    // sender: listen on every address, sharing the port with other Art-Net
    // programs on this machine. The route to the destination (the
    // interface's broadcast) picks the interface.
    if (!ec)
        socket.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        socket.set_option(asio::socket_base::broadcast(true), ec);
    if (!ec)
        socket.bind(udp::endpoint(asio::ip::address_v4::any(), ArtNetPort), ec);
    if (ec) {
        error = Failure("cannot open the Art-Net port", ec);
        return nodes;
    }
    uint8_t poll[ArtPollSize];
    const int n = BuildArtPoll(poll);
    socket.send_to(asio::buffer(poll, static_cast<size_t>(n)),
                   udp::endpoint(ToAsio(to), ArtNetPort), 0, ec);
    if (ec) {
        error = Failure("cannot send the poll to " + Ipv4Text(to), ec);
        return nodes;
    }

    uint8_t reply[1024];
    udp::endpoint from;
    asio::steady_timer timer(context, wait);
    bool done = false;
    // receive re-arms itself after each reply. The lambdas capture locals by reference, which
    // holds because context.run() returns only after every handler has finished.
    std::function<void()> receive = [&] {
        socket.async_receive_from(
            asio::buffer(reply), from, [&](const std::error_code &e, size_t size) {
                // A receive error ends the collection, but run() still waits for the timer. Once
                // the timer sets done and cancels the socket, the pending receive ends with an
                // error and nothing re-arms it.
                if (e || done)
                    return;
                ArtNetNode node;
                // A reply equal to a node already in the list is dropped, so a node that answers
                // twice appears once, in order of first arrival.
                if (ParseArtPollReply(reply, size, node) &&
                    std::find(nodes.begin(), nodes.end(), node) == nodes.end())
                    nodes.push_back(std::move(node));
                receive();
            });
    };
    timer.async_wait([&](const std::error_code &) {
        done = true;
        std::error_code ignored;
        socket.cancel(ignored);
    });
    receive();
    // Blocks for about the length of wait.
    context.run();
    return nodes;
}
