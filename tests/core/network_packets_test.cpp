// SPDX-License-Identifier: Apache-2.0
#include "core/network_packets.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The sixteen cid bytes count up from 0xA0.
Cid TestCid()
{
    Cid cid;
    std::iota(cid.begin(), cid.end(), uint8_t{0xA0});
    return cid;
}

SacnSource TestSource(uint8_t priority = 100)
{
    SacnSource source;
    source.cid = TestCid();
    source.SetName("Pelmar test");
    source.priority = priority;
    return source;
}

// Frame slots: the start code, then level (channel * 7) & 0xFF.
Bytes Slots(uint8_t startCode, int count)
{
    // count must be at least one, since slot 0 is written unconditionally.
    Bytes slots(static_cast<size_t>(count));
    slots[0] = startCode;
    for (int i = 1; i < count; ++i)
        slots[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return slots;
}

void Append(Bytes &out, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        out.push_back(static_cast<uint8_t>(b));
}

// The text is copied into a zero-filled field of size bytes, so a shorter text is padded with
// zeros; the text must not be longer than size.
void AppendText(Bytes &out, std::string_view text, size_t size)
{
    Bytes field(size, 0);
    std::copy(text.begin(), text.end(), field.begin());
    out.insert(out.end(), field.begin(), field.end());
}

// The layers of a data packet as written out by hand from the standard.
Bytes ExpectedSacnData(int priority, int universe, int sequence, int options, const Bytes &slots)
{
    // Each layer's length counts from that layer's start: with 513 slots total is 638, the root
    // length 638-16=622, the framing one 638-38=600 and the DMP one 638-115=523, each stored as
    // 0x70 joined with the top length bits, then the low byte.
    const int total = 125 + static_cast<int>(slots.size());
    Bytes p;
    Append(p, {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0});
    Append(p, {0x70 | ((total - 16) >> 8), (total - 16) & 0xFF, 0, 0, 0, 4});
    const Cid cid = TestCid();
    p.insert(p.end(), cid.begin(), cid.end());
    Append(p, {0x70 | ((total - 38) >> 8), (total - 38) & 0xFF, 0, 0, 0, 2});
    AppendText(p, "Pelmar test", 64);
    // The framing layer continues after the 64-byte name with priority, two zero bytes, sequence,
    // options and the universe high byte first.
    Append(p, {priority, 0, 0, sequence, options, universe >> 8, universe & 0xFF});
    // The DMP layer ends with the property count, slots.size() high byte first, ahead of the
    // slots.
    Append(p, {0x70 | ((total - 115) >> 8), (total - 115) & 0xFF, 0x02, 0xA1, 0, 0, 0, 1,
               static_cast<int>(slots.size()) >> 8, static_cast<int>(slots.size()) & 0xFF});
    p.insert(p.end(), slots.begin(), slots.end());
    return p;
}

struct SacnCase {
    const char *name;
    uint8_t startCode;
    int slots;
    int universe;
    int sequence;
    int options;
    int priority;
};

TEST(SacnPackets, DataPacketsMatchTheLayoutByteForByte)
{
    // Universes 1, 63999 and 256 exercise both universe bytes; the last row sets options 0x40 as a
    // terminating packet does.
    const SacnCase cases[] = {
        {"full frame, start code 0", 0x00, 513, 1, 0, 0, 100},
        {"alternate start code 0xCC", 0xCC, 513, 63999, 17, 0, 200},
        {"25 slots (channels 1-24)", 0x00, 25, 256, 255, 0, 0},
        {"terminating packet", 0x00, 25, 7, 3, 0x40, 100},
    };
    for (const SacnCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes slots = Slots(c.startCode, c.slots);
        uint8_t out[SacnMaxDataPacket];
        const int n =
            BuildSacnData(out, TestSource(static_cast<uint8_t>(c.priority)),
                          static_cast<uint16_t>(c.universe), static_cast<uint8_t>(c.sequence),
                          static_cast<uint8_t>(c.options), slots.data(), c.slots);
        EXPECT_EQ(Bytes(out, out + n),
                  ExpectedSacnData(c.priority, c.universe, c.sequence, c.options, slots));
    }
}

TEST(SacnPackets, FullFrameLengthsAndUniverseGroup)
{
    const Bytes slots = Slots(0, 513);
    uint8_t out[SacnMaxDataPacket];
    // 513 slots make a 638-byte packet: 125 bytes of layers plus the slots.
    ASSERT_EQ(BuildSacnData(out, TestSource(), 1, 0, 0, slots.data(), 513), 638);
    // Root 0x726e, framing 0x7258, DMP 0x720b; 513 property values.
    EXPECT_EQ(Bytes(out + 16, out + 18), (Bytes{0x72, 0x6E}));
    EXPECT_EQ(Bytes(out + 38, out + 40), (Bytes{0x72, 0x58}));
    EXPECT_EQ(Bytes(out + 115, out + 117), (Bytes{0x72, 0x0B}));
    EXPECT_EQ(Bytes(out + 123, out + 125), (Bytes{0x02, 0x01}));
    // The group address ends in the universe high byte first: 63999 is 0xF9FF, giving 249 and 255.
    EXPECT_EQ(SacnUniverseGroup(1), (std::array<uint8_t, 4>{239, 255, 0, 1}));
    EXPECT_EQ(SacnUniverseGroup(63999), (std::array<uint8_t, 4>{239, 255, 0xF9, 0xFF}));
}

TEST(SacnPackets, SourceNameIsCutWholeAndTerminated)
{
    SacnSource source;
    // The field holds 63 bytes plus its terminator; the two-byte character would straddle that
    // limit, so it is dropped whole and the name ends after the 62 a's.
    source.SetName(std::string(62, 'a') + "\xC3\xA9"
                                          "b"); // 65 bytes, an e-acute across byte 63
    EXPECT_EQ(std::string(source.name), std::string(62, 'a'));
    // A plain single-byte name is cut at 63 bytes, with byte 63 as the terminator.
    source.SetName(std::string(100, 'x'));
    EXPECT_EQ(std::string(source.name), std::string(63, 'x'));
    EXPECT_EQ(source.name[63], 0);
}

TEST(SacnPackets, DiscoveryPageListsTheUniverses)
{
    const uint16_t universes[] = {1, 300};
    uint8_t out[SacnMaxDiscoveryPacket];
    // Two universes make a 124-byte packet, so each layer's length is 124 minus that layer's start
    // offset.
    const int n = BuildSacnDiscovery(out, TestSource(), 0, 0, universes, 2);
    Bytes expected;
    Append(expected,
           {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0});
    Append(expected, {0x70, 124 - 16, 0, 0, 0, 8});
    const Cid cid = TestCid();
    expected.insert(expected.end(), cid.begin(), cid.end());
    Append(expected, {0x70, 124 - 38, 0, 0, 0, 2});
    AppendText(expected, "Pelmar test", 64);
    // The discovery layer ends with page 0, last page 0 and the universes high byte first: 300 is
    // 0x012C.
    Append(expected, {0, 0, 0, 0, 0x70, 124 - 112, 0, 0, 0, 1, 0, 0, 0x00, 0x01, 0x01, 0x2C});
    EXPECT_EQ(Bytes(out, out + n), expected);
}

// Header with the opcode low byte first and version 14, then the sequence, the start code byte,
// the port address low byte first and the data length high byte first.
Bytes ExpectedArt(int opLow, int opHigh, int sequence, int physicalOrStartCode, int port,
                  const Bytes &data)
{
    Bytes p;
    Append(p, {'A', 'r', 't', '-', 'N', 'e', 't', 0, opLow, opHigh, 0, 14, sequence,
               physicalOrStartCode, port & 0xFF, port >> 8, static_cast<int>(data.size()) >> 8,
               static_cast<int>(data.size()) & 0xFF});
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

struct ArtCase {
    const char *name;
    uint8_t startCode;
    int slots;
    int port;
    int paddedChannels;
    int opHigh;
};

TEST(ArtNetPackets, DmxAndNzsMatchTheLayoutByteForByte)
{
    const ArtCase cases[] = {
        {"full frame, ArtDmx", 0x00, 513, 0, 512, 0x50},
        {"start code 0xCC, ArtNzs", 0xCC, 513, 0x7FFF, 512, 0x51},
        {"25 slots: 24 channels", 0x00, 25, 0x0123, 24, 0x50},
        {"odd count: one zero slot more", 0x00, 26, 1, 26, 0x50},
        {"odd count, ArtNzs", 0x17, 4, 0x0010, 4, 0x51},
        {"one channel: two slots", 0x00, 2, 5, 2, 0x50},
    };
    for (const ArtCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes slots = Slots(c.startCode, c.slots);
        // Levels only, without the start code, padded with zeros to an even count: 3 channels
        // become 4, 25 become 26 and 1 becomes 2.
        Bytes data(slots.begin() + 1, slots.end());
        data.resize(static_cast<size_t>(c.paddedChannels), 0);
        uint8_t out[ArtMaxDmxPacket];
        // A zero start code gives ArtDmx (0x50) with a zero start code byte; a non-zero one gives
        // ArtNzs (0x51) with the start code in that byte.
        const int n = BuildArtDmx(out, 9, static_cast<uint16_t>(c.port), slots.data(), c.slots);
        EXPECT_EQ(Bytes(out, out + n), ExpectedArt(0x00, c.opHigh, 9, c.startCode, c.port, data));
    }
}

TEST(ArtNetPackets, SequenceRunsFromOneTo255AndWraps)
{
    // Zero is never produced: 255 wraps to 1.
    EXPECT_EQ(NextArtNetSequence(0), 1);
    EXPECT_EQ(NextArtNetSequence(1), 2);
    EXPECT_EQ(NextArtNetSequence(254), 255);
    EXPECT_EQ(NextArtNetSequence(255), 1);
}

TEST(ArtNetPackets, PollAsksEveryNode)
{
    uint8_t out[ArtPollSize];
    ASSERT_EQ(BuildArtPoll(out), 22);
    // 22 bytes with the same header and version as the DMX packets and opcode 0x2000 low byte
    // first.
    EXPECT_EQ(Bytes(out, out + 22), (Bytes{'A', 'r', 't', '-',  'N',  'e', 't', 0, 0x00, 0x20, 0,
                                           14,  0,   0,   0x7F, 0xFF, 0,   0,   0, 0,    0,    0}));
    // Port address as net:sub-net:universe from bits 14-8, 7-4 and 3-0: 0x0123 is 1:2:3 and 32767
    // (0x7FFF) is 127:15:15.
    EXPECT_EQ(ArtNetPortAddressText(0x0123), "1:2:3");
    EXPECT_EQ(ArtNetPortAddressText(32767), "127:15:15");
}

Bytes PollReply()
{
    Bytes p(239, 0);
    const char id[] = "Art-Net";
    std::copy(id, id + 8, p.begin());
    p[8] = 0x00;
    p[9] = 0x21;
    p[10] = 192, p[11] = 0, p[12] = 2, p[13] = 1;
    p[18] = 0x01; // net
    p[19] = 0x02; // sub-net
    const std::string shortName = "OLA Node", longName = "OLA - ArtNet node";
    std::copy(shortName.begin(), shortName.end(), p.begin() + 26);
    std::copy(longName.begin(), longName.end(), p.begin() + 44);
    p[173] = 4;                                  // ports
    p[174] = 0x80, p[175] = 0x40, p[176] = 0x80; // output, input only, output
    p[190] = 0x03, p[192] = 0x0F;                // their output universes
    return p;
}

TEST(ArtNetPackets, PollReplyGivesAddressNamesAndOutputPorts)
{
    const Bytes reply = PollReply();
    ArtNetNode node;
    ASSERT_TRUE(ParseArtPollReply(reply.data(), reply.size(), node));
    EXPECT_EQ(node.address, (std::array<uint8_t, 4>{192, 0, 2, 1}));
    EXPECT_EQ(node.shortName, "OLA Node");
    EXPECT_EQ(node.longName, "OLA - ArtNet node");
    // Each output port's address joins net, sub-net and that port's universe nibble: 1, 2, 3 gives
    // 0x0123 and 1, 2, 0xF gives 0x012F; the input-only port and the fourth port with no type are
    // left out.
    EXPECT_EQ(node.outputPorts, (std::vector<uint16_t>{0x0123, 0x012F}));

    // A reply cut to 193 bytes is refused, even though every field set above lies within those
    // bytes.
    Bytes shortReply(reply.begin(), reply.begin() + 193);
    EXPECT_FALSE(ParseArtPollReply(shortReply.data(), shortReply.size(), node));
    Bytes poll = reply;
    // With the poll opcode in place of the reply's 0x21, the packet is refused.
    poll[9] = 0x20;
    EXPECT_FALSE(ParseArtPollReply(poll.data(), poll.size(), node));
}

} // namespace
