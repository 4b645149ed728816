// SPDX-License-Identifier: Apache-2.0
#include "core/network_packets.h"

#include <cstring>

namespace {

void Put16(uint8_t *p, unsigned value) // network order
{
    // Writes the high byte first, which is network (big-endian) order.
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value & 0xFF);
}

void Put32(uint8_t *p, uint32_t value)
{
    Put16(p, value >> 16);
    Put16(p + 2, value & 0xFFFF);
}

// A flags-and-length field: the PDU from `at` to the packet's end.
void PutPduLength(uint8_t *out, int at, int total)
{
    // The top four bits hold the flags 0x7 and the rest holds the length from at to the end. For
    // example, total 638 at offset 16 gives 0x7000 | 622 = 0x726E.
    Put16(out + at, 0x7000u | static_cast<unsigned>(total - at));
}

constexpr uint8_t AcnPacketId[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr uint32_t VectorRootData = 0x00000004;
constexpr uint32_t VectorRootExtended = 0x00000008;
constexpr uint32_t VectorFramingData = 0x00000002;
constexpr uint32_t VectorFramingDiscovery = 0x00000002;
constexpr uint32_t VectorDiscoveryList = 0x00000001;
constexpr uint8_t VectorDmpSetProperty = 0x02;
constexpr uint8_t DmpAddressAndDataType = 0xA1;

// Root layer and the framing layer's vector and source name, common to both
// packet kinds; the lengths are put once the total is known.
void PutSacnStart(uint8_t *out, const SacnSource &source, uint32_t rootVector,
                  uint32_t framingVector)
{
    // The offsets are fixed: the preamble and packet identifier at 0..15, the root flags-length at
    // 16, the root vector at 18, the CID from 22, the framing flags-length at 38, the framing
    // vector at 40 and the source name from 44.
    Put16(out + 0, 0x0010); // preamble size
    Put16(out + 2, 0x0000); // postamble size
    std::memcpy(out + 4, AcnPacketId, sizeof AcnPacketId);
    Put32(out + 18, rootVector);
    std::memcpy(out + 22, source.cid.data(), source.cid.size());
    Put32(out + 40, framingVector);
    // All SacnSourceNameSize bytes are copied, including the zero padding that SetName leaves.
    std::memcpy(out + 44, source.name, SacnSourceNameSize);
}

constexpr uint8_t ArtNetId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr uint8_t ArtNetProtocolVersion = 14;

void PutArtHeader(uint8_t *out, uint16_t opCode)
{
    std::memcpy(out, ArtNetId, sizeof ArtNetId);
    out[8] = static_cast<uint8_t>(opCode & 0xFF); // the OpCode alone is little-endian
    out[9] = static_cast<uint8_t>(opCode >> 8);
    out[10] = 0;
    out[11] = ArtNetProtocolVersion;
}

std::string FixedText(const uint8_t *p, size_t size)
{
    size_t n = 0;
    // Stops at the first zero byte or after size bytes, so a field with no terminator yields all
    // of its bytes.
    while (n < size && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char *>(p), n);
}

} // namespace

void SacnSource::SetName(std::string_view text)
{
    // At most SacnSourceNameSize - 1 bytes are kept, so the name always ends with a zero byte.
    size_t n = text.size() < SacnSourceNameSize - 1 ? text.size() : SacnSourceNameSize - 1;
    // Never end inside a UTF-8 sequence: back off over continuation bytes.
    if (n < text.size())
        while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), n);
}

std::array<uint8_t, 4> SacnUniverseGroup(uint16_t universe)
{
    return {239, 255, static_cast<uint8_t>(universe >> 8), static_cast<uint8_t>(universe & 0xFF)};
}

int BuildSacnData(uint8_t *out, const SacnSource &source, uint16_t universe, uint8_t sequence,
                  uint8_t options, const uint8_t *slots, int slotCount)
{
    // The three flags-and-length fields, at offsets 16, 38 and 115, all measure from their own
    // offset to this total.
    const int total = SacnDataHeaderSize + slotCount;
    PutSacnStart(out, source, VectorRootData, VectorFramingData);
    PutPduLength(out, 16, total);
    PutPduLength(out, 38, total);
    out[108] = source.priority;
    Put16(out + 109, 0); // no synchronization universe
    out[111] = sequence;
    out[112] = options;
    Put16(out + 113, universe);
    PutPduLength(out, 115, total);
    out[117] = VectorDmpSetProperty;
    out[118] = DmpAddressAndDataType;
    Put16(out + 119, 0); // first property address
    Put16(out + 121, 1); // address increment
    // The property count includes the start code, which sits at property address 0, so a full
    // frame gives 513.
    Put16(out + 123, static_cast<unsigned>(slotCount));
    std::memcpy(out + SacnDataHeaderSize, slots, static_cast<size_t>(slotCount));
    return total;
}

int BuildSacnDiscovery(uint8_t *out, const SacnSource &source, uint8_t page, uint8_t lastPage,
                       const uint16_t *universes, int count)
{
    // Each universe takes two big-endian bytes after the header, so one universe gives the header
    // size plus 2.
    const int total = SacnDiscoveryHeaderSize + 2 * count;
    PutSacnStart(out, source, VectorRootExtended, VectorFramingDiscovery);
    PutPduLength(out, 16, total);
    PutPduLength(out, 38, total);
    Put32(out + 108, 0); // reserved
    PutPduLength(out, 112, total);
    Put32(out + 114, VectorDiscoveryList);
    out[118] = page;
    out[119] = lastPage;
    for (int i = 0; i < count; ++i)
        Put16(out + SacnDiscoveryHeaderSize + 2 * i, universes[i]);
    return total;
}

std::string ArtNetPortAddressText(uint16_t portAddress)
{
    // Bits 14..8 hold the net, bits 7..4 the sub-net and bits 3..0 the universe, so 0x0123 gives
    // "1:2:3".
    return std::to_string((portAddress >> 8) & 0x7F) + ":" +
           std::to_string((portAddress >> 4) & 0x0F) + ":" + std::to_string(portAddress & 0x0F);
}

uint8_t NextArtNetSequence(uint8_t sequence)
{
    // The sequence wraps from 255 to 1, never to 0.
    return sequence == 255 ? 1 : static_cast<uint8_t>(sequence + 1);
}

int BuildArtDmx(uint8_t *out, uint8_t sequence, uint16_t portAddress, const uint8_t *slots,
                int slotCount)
{
    const uint8_t startCode = slots[0];
    // The length is rounded up to an even number and is at least 2. For example, 513 slots give
    // 512, 4 slots (3 channels) give 4, and a single slot gives 2.
    int channels = slotCount - 1;
    const int length = channels + (channels & 1);
    const int padded = length < 2 ? 2 : length;
    // A non-zero start code sends ArtNzs instead of ArtDmx.
    PutArtHeader(out, startCode == 0 ? OpDmx : OpNzs);
    out[12] = sequence;
    out[13] = startCode; // ArtDmx: the physical port, 0; ArtNzs: the start code
    out[14] = static_cast<uint8_t>(portAddress & 0xFF);        // sub-net and universe
    out[15] = static_cast<uint8_t>((portAddress >> 8) & 0x7F); // net
    // The data length is big-endian, unlike the OpCode.
    Put16(out + 16, static_cast<unsigned>(padded));
    std::memcpy(out + ArtDmxHeaderSize, slots + 1, static_cast<size_t>(channels));
    // Padding bytes are zeroed, so no stale packet bytes go out.
    std::memset(out + ArtDmxHeaderSize + channels, 0, static_cast<size_t>(padded - channels));
    return ArtDmxHeaderSize + padded;
}

int BuildArtPoll(uint8_t *out)
{
    PutArtHeader(out, OpPoll);
    out[12] = 0;             // flags: reply to this poll only, no diagnostics
    out[13] = 0;             // diagnostics priority
    Put16(out + 14, 0x7FFF); // target port addresses: all
    Put16(out + 16, 0);
    Put16(out + 18, 0); // ESTA manufacturer: none
    Put16(out + 20, 0); // OEM: none
    return ArtPollSize;
}

bool ParseArtPollReply(const uint8_t *data, size_t size, ArtNetNode &node)
{
    // Up to and including the output switches.
    constexpr size_t MinSize = 194;
    // The packet must be at least 194 bytes long, start with the Art-Net identifier and carry the
    // ArtPollReply OpCode, read little-endian.
    if (size < MinSize || std::memcmp(data, ArtNetId, sizeof ArtNetId) != 0 ||
        (data[8] | data[9] << 8) != OpPollReply)
        return false;
    // node is reset so that nothing from an earlier reply is left in it.
    node = ArtNetNode{};
    std::memcpy(node.address.data(), data + 10, 4);
    node.shortName = FixedText(data + 26, 18);
    node.longName = FixedText(data + 44, 64);
    // At most four ports are read.
    const int ports = data[173] < 4 ? data[173] : 4;
    const unsigned net = data[18] & 0x7Fu, subNet = data[19] & 0x0Fu;
    // A port whose type byte at 174 + i has bit 0x80 set gets the port address net << 8 | sub-net
    // << 4 | its output switch. For example, net 1, sub-net 2 and switch 3 give 0x0123.
    for (int i = 0; i < ports; ++i)
        if (data[174 + i] & 0x80) // can output DMX taken from the network
            node.outputPorts.push_back(
                static_cast<uint16_t>(net << 8 | subNet << 4 | (data[190 + i] & 0x0Fu)));
    return true;
}
