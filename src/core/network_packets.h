// SPDX-License-Identifier: Apache-2.0
// Packet layouts of the network output kinds: sACN (ANSI E1.31) data and
// universe discovery packets, Art-Net ArtDmx/ArtNzs, ArtPoll and the reading
// of ArtPollReply. Pure functions into caller-owned fixed buffers: nothing
// here allocates, so the output thread may build its packets with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Cid = std::array<uint8_t, 16>;

// ---- sACN ----
inline constexpr uint16_t SacnPort = 5568;
inline constexpr int SacnMinUniverse = 1;
inline constexpr int SacnMaxUniverse = 63999;
inline constexpr int SacnMaxPriority = 200;
inline constexpr int SacnDefaultPriority = 100;
inline constexpr int SacnSourceNameSize = 64;  // null-terminated UTF-8
inline constexpr int SacnDataHeaderSize = 125; // up to and including the property value count
inline constexpr int SacnMaxDataPacket = SacnDataHeaderSize + 513;
inline constexpr uint8_t SacnOptionStreamTerminated = 0x40;
// Universe discovery: its multicast group, how often, and universes a page holds.
inline constexpr std::array<uint8_t, 4> SacnDiscoveryGroup{239, 255, 250, 214};
inline constexpr int SacnDiscoveryIntervalMs = 10000;
inline constexpr int SacnDiscoveryHeaderSize = 120;
inline constexpr int SacnUniversesPerPage = 512;
inline constexpr int SacnMaxDiscoveryPacket = SacnDiscoveryHeaderSize + 2 * SacnUniversesPerPage;
// Packets terminating a stream when the source stops.
inline constexpr int SacnTerminatingPackets = 3;

// What stays the same in every packet of one source.
struct SacnSource {
    Cid cid{};
    char name[SacnSourceNameSize]{}; // always null-terminated
    uint8_t priority = SacnDefaultPriority;
    // Copies a name, cut at 63 bytes without splitting a UTF-8 character.
    void SetName(std::string_view text);
};

// The multicast group of a universe: 239.255.hi.lo.
std::array<uint8_t, 4> SacnUniverseGroup(uint16_t universe);

// A data packet of `slotCount` property values (start code in slot 0),
// 1..513; returns its length. out must hold SacnMaxDataPacket bytes.
int BuildSacnData(uint8_t *out, const SacnSource &source, uint16_t universe, uint8_t sequence,
                  uint8_t options, const uint8_t *slots, int slotCount);
// A universe discovery page listing `count` universes (at most
// SacnUniversesPerPage, sorted); returns its length.
int BuildSacnDiscovery(uint8_t *out, const SacnSource &source, uint8_t page, uint8_t lastPage,
                       const uint16_t *universes, int count);

// ---- Art-Net ----
inline constexpr uint16_t ArtNetPort = 6454;
inline constexpr int ArtNetMaxPortAddress = 32767;
inline constexpr uint16_t OpPoll = 0x2000;
inline constexpr uint16_t OpPollReply = 0x2100;
inline constexpr uint16_t OpDmx = 0x5000;
inline constexpr uint16_t OpNzs = 0x5100;
inline constexpr int ArtDmxHeaderSize = 18;
inline constexpr int ArtMaxDmxPacket = ArtDmxHeaderSize + 512;
inline constexpr int ArtPollSize = 22;

// Net, sub-net and universe of a port address, "0:0:1" as nodes show it.
std::string ArtNetPortAddressText(uint16_t portAddress);

// The next Art-Net sequence after `sequence`: 1..255, then 1 again (0 means
// "no sequence" to a receiver and is never sent).
uint8_t NextArtNetSequence(uint8_t sequence);

// ArtDmx for start code 0, ArtNzs for any other: `slotCount` slots of the
// frame (start code in slot 0, 1..513); an odd channel count goes out with
// one more zero slot. Returns the packet length; out holds ArtMaxDmxPacket.
int BuildArtDmx(uint8_t *out, uint8_t sequence, uint16_t portAddress, const uint8_t *slots,
                int slotCount);
// An ArtPoll asking every node for its reply; returns its length.
int BuildArtPoll(uint8_t *out);

// A node as its ArtPollReply describes it.
struct ArtNetNode {
    std::array<uint8_t, 4> address{};
    std::string shortName;
    std::string longName;
    // Port addresses the node takes DMX on from the network (its outputs).
    std::vector<uint16_t> outputPorts;
    bool operator==(const ArtNetNode &) const = default;
};

// Reads an ArtPollReply; false for anything else or a packet too short.
bool ParseArtPollReply(const uint8_t *data, size_t size, ArtNetNode &node);
