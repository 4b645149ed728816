// SPDX-License-Identifier: Apache-2.0
// The network kinds through the output session, received on loopback only.
// Windows' socket headers go before anything that may bring windows.h.
#ifdef _WIN32
#include <winsock2.h>
#endif

#include "core/global.h"
#include "core/network_output.h"
#include "core/output_session.h"
#include "device/D2XXUnit.h"
#include "loopback_receiver.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

class NetworkSession : public ::testing::Test {
protected:
    // Shared state is reset here and again in the destructor, and device reports are collected in
    // reports.
    NetworkSession()
    {
        ResetSharedState();
        ApplyDefaultSettings();
        SetDeviceReportSink([this](const std::string &t) { reports.push_back(t); });
    }
    // Closes the session before the report sink is cleared, so the output thread has stopped
    // before the sink that writes into reports is removed.
    ~NetworkSession() override
    {
        session.Close();
        SetDeviceReportSink({});
        ResetSharedState();
    }
    NetworkTarget Target(uint8_t kind, const char *destination, int universe)
    {
        NetworkTarget t;
        t.kind = kind;
        t.destination = destination;
        t.universe = universe;
        // Fixed source identity (cid bytes 0x10, 0x11 and so on, this name, priority 150), so
        // expected packets can be rebuilt from the same source.
        for (size_t i = 0; i < t.source.cid.size(); ++i)
            t.source.cid[i] = static_cast<uint8_t>(0x10 + i);
        t.source.SetName("Pelmar loopback");
        t.source.priority = 150;
        return t;
    }
    std::vector<std::string> reports; // output thread only writes while open
    OutputSession session;
};

TEST_F(NetworkSession, SacnCarriesTheLiveFrameThenTerminatesTheStream)
{
    // Each test receives on its own loopback address and sees only what the session sends there.
    LoopbackReceiver receiver("127.0.77.1", SacnPort);
    OutputFrame.SetStartCode(0xCC);
    OutputFrame.Set(1, 11);
    OutputFrame.Set(24, 240);
    LimitLength = true;
    EndChannel = 24;
    NetworkTarget target = Target(itSACN, "127.0.77.1", 7);
    ASSERT_EQ(session.OpenNetwork(target), "");
    EXPECT_TRUE(PortOpen);
    EXPECT_EQ(session.Kind(), itSACN);
    EXPECT_EQ(session.Adapter().description, "sACN universe 7 to 127.0.77.1");

    // A unicast stream takes its discovery packet at the same address.
    auto discovery = receiver.NextWhere(IsSacnDiscovery);
    ASSERT_TRUE(discovery);
    uint8_t expected[SacnMaxDiscoveryPacket];
    const uint16_t universe = 7;
    const int n = BuildSacnDiscovery(expected, target.source, 0, 0, &universe, 1);
    EXPECT_EQ(*discovery, Bytes(expected, expected + n));

    auto first = receiver.NextWhere(IsSacnData);
    auto second = receiver.NextWhere(IsSacnData);
    ASSERT_TRUE(first && second);
    uint8_t slots[FrameSlots]{};
    slots[0] = 0xCC, slots[1] = 11, slots[24] = 240;
    uint8_t packet[SacnMaxDataPacket];
    // The expected packet takes its sequence from the received byte 111, as the count the first
    // received packet has reached depends on timing. In the data layout byte 111 is the sequence,
    // 112 the options and 125 the start code.
    const int length = BuildSacnData(packet, target.source, 7, (*first)[111], 0, slots, 25);
    EXPECT_EQ(*first, Bytes(packet, packet + length));
    // The sequence advances (a stalled test may have missed packets).
    const int step = static_cast<uint8_t>((*second)[111] - (*first)[111]);
    EXPECT_TRUE(step >= 1 && step < 128) << step;

    session.Close();
    EXPECT_FALSE(PortOpen);
    std::vector<Bytes> closing;
    // After Close, SacnTerminatingPackets packets with the terminated flag must arrive, possibly
    // behind data packets still queued in the socket, with consecutive sequence numbers and the
    // start code kept.
    while (closing.size() < SacnTerminatingPackets) {
        auto p = receiver.NextWhere(IsSacnData);
        ASSERT_TRUE(p);
        if ((*p)[112] & SacnOptionStreamTerminated)
            closing.push_back(*p);
    }
    for (size_t i = 1; i < closing.size(); ++i)
        EXPECT_EQ(closing[i][111], static_cast<uint8_t>(closing[0][111] + i));
    // The options byte holds the terminated flag and nothing else.
    EXPECT_EQ(closing[0][112], SacnOptionStreamTerminated);
    EXPECT_EQ(closing[0][125], 0xCC);
    EXPECT_TRUE(reports.empty());
}

TEST_F(NetworkSession, ArtNetSendsArtDmxOrArtNzsWithSequenceAndBlackout)
{
    LoopbackReceiver receiver("127.0.77.2", ArtNetPort);
    OutputFrame.Set(1, 200);
    OutputFrame.Set(3, 30);
    LimitLength = true;
    EndChannel = 3; // odd: one zero slot more
    ASSERT_EQ(session.OpenNetwork(Target(itArtNet, "127.0.77.2", 0x0123)), "");
    EXPECT_EQ(session.Adapter().description, "Art-Net 1:2:3 to 127.0.77.2");

    auto first = receiver.Next();
    ASSERT_TRUE(first);
    // ArtDmx with sequence 1 and port 0x0123 written low byte first as 0x23, 0x01; the three
    // channels padded to four give length 0, 4 and data 200, 0, 30, 0.
    EXPECT_EQ(*first, (Bytes{'A', 'r', 't', '-',  'N',  'e', 't', 0,   0x00, 0x50, 0,
                             14,  1,   0,   0x23, 0x01, 0,   4,   200, 0,    30,   0}));
    OutputFrame.SetStartCode(0x17);
    Blackout = true;
    // A non-zero start code switches to ArtNzs (opcode high byte 0x51), which carries the start
    // code at byte 13; under Blackout its four levels are zero.
    auto nzs = receiver.NextWhere([](const Bytes &p) { return p[9] == 0x51; });
    ASSERT_TRUE(nzs);
    EXPECT_EQ(Bytes(nzs->begin() + 13, nzs->end()), (Bytes{0x17, 0x23, 0x01, 0, 4, 0, 0, 0, 0}));
    // The sequence has moved past 1 by the time the start code changes.
    EXPECT_GT((*nzs)[12], 1);
    // Five slots: the start code and the four padded levels.
    EXPECT_EQ(session.LastSlots(), 5);
    session.Close();
}

TEST_F(NetworkSession, BadTargetsAreRefusedAndChangeNothing)
{
    struct Case {
        const char *name;
        NetworkTarget target;
        const char *error;
    };
    NetworkTarget badUniverse = Target(itSACN, "", 64000);
    NetworkTarget badPort = Target(itArtNet, "127.0.77.3", 32768);
    NetworkTarget badDestination = Target(itSACN, "127.0.0.300", 1);
    NetworkTarget noBroadcast = Target(itArtNet, "", 1);
    NetworkTarget badInterface = Target(itSACN, "", 1);
    badInterface.interfaceAddress = "192.0.2.254";
    // Each refusal returns its message and leaves the session closed and PortOpen false.
    const Case cases[] = {
        {"universe", badUniverse, "sACN universe 64000 is out of range (1..63999)"},
        {"port address", badPort, "Art-Net port address 32768 is out of range (0..32767)"},
        {"destination", badDestination, "destination \"127.0.0.300\" is not an IPv4 address"},
        {"no broadcast", noBroadcast,
         "Art-Net needs an interface (for its broadcast) or a destination"},
        {"interface", badInterface, "no interface of this machine has the address 192.0.2.254"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session.OpenNetwork(c.target), c.error);
        EXPECT_FALSE(session.IsOpen());
        EXPECT_FALSE(PortOpen);
    }
}

TEST(NetworkAddresses, DottedQuadsOnly)
{
    EXPECT_EQ(ParseIpv4("192.0.2.1"), (Ipv4{192, 0, 2, 1}));
    EXPECT_EQ(ParseIpv4("255.255.255.255"), (Ipv4{255, 255, 255, 255}));
    // Only four plain decimal fields of 0 to 255 pass: a leading zero, sign, space, letter,
    // missing field or trailing dot each fail.
    for (const char *bad :
         {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "01.2.3.4", "1.2.3.-4", "a.b.c.d", " 1.2.3.4"})
        EXPECT_FALSE(ParseIpv4(bad)) << bad;
    NetworkInterface i{"veth0", {192, 0, 2, 1}, {255, 255, 255, 0}, false};
    EXPECT_EQ(i.Broadcast(), (Ipv4{192, 0, 2, 255}));
    EXPECT_TRUE(IsMulticast({239, 255, 0, 1}));
    EXPECT_FALSE(IsMulticast({192, 0, 2, 1}));
}

} // namespace
