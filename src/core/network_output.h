// SPDX-License-Identifier: Apache-2.0
// The sockets of the network output kinds: where the packets go (resolved
// once at the open), one packet per frame from the live frame, universe
// discovery for sACN, the terminating packets at the close, and the Art-Net
// poll. Packets are built in fixed buffers; sending allocates nothing.
#pragma once

#include "core/network_interfaces.h"
#include "core/network_packets.h"
#include "core/output.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// What a network output sends to, as the operator gives it.
struct NetworkTarget {
    uint8_t kind = 0;             // itSACN or itArtNet
    std::string interfaceAddress; // the interface to send from; empty: the system's choice
    std::string destination;      // empty: the universe's group (sACN), the broadcast (Art-Net)
    int universe = 1;             // sACN 1..63999; Art-Net port address 0..32767
    SacnSource source;            // sACN: CID, name, priority
};

class NetworkOutput {
public:
    NetworkOutput();
    ~NetworkOutput();
    NetworkOutput(const NetworkOutput &) = delete;
    NetworkOutput &operator=(const NetworkOutput &) = delete;

    // Resolves the target and opens the socket; empty on success, else the
    // operator's text. Controlling thread.
    std::string Open(const NetworkTarget &target);
    bool IsOpen() const;
    // "sACN universe 1 to 239.255.0.1 from 192.0.2.1"
    std::string Description() const;

    // One packet of the live frame (and, for sACN, a discovery packet when
    // one is due). Output thread, or the controlling thread while no frame
    // runs. error is set when the send failed.
    FrameTrace SendFrame(std::chrono::steady_clock::time_point now, std::error_code &error);
    // sACN: the three packets that end the stream; nothing for Art-Net.
    void SendClosing();
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Sends one ArtPoll from the interface (or the system's choice) to
// `destination` (empty: the interface's directed broadcast) and collects
// the replies that come within `wait`. Empty error on success.
std::vector<ArtNetNode> PollArtNetNodes(const std::string &interfaceAddress,
                                        const std::string &destination,
                                        std::chrono::milliseconds wait, std::string &error);
