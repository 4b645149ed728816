// SPDX-License-Identifier: Apache-2.0
#include "core/network_settings.h"

#include "settings_helpers.h"

#include <gtest/gtest.h>

namespace {

// A fixed CID that must come back unchanged, and the known input of the CidText test.
const Cid KeptCid = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0x4d, 0xef,
                     0x81, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// Every field differs from its default, and the source name holds XML-special characters and
// non-ASCII bytes, so a field that is lost or wrongly escaped in the round trip shows up.
NetworkValues Changed()
{
    NetworkValues v;
    v.kind = itArtNet;
    v.interfaceAddress = "192.0.2.1";
    v.sacnUniverse = 63999;
    v.sacnDestination = "192.0.2.9";
    v.priority = 200;
    v.sourceName = "Stage left <&\"> \xC3\xA9";
    v.cid = KeptCid;
    v.artNetPortAddress = 0x0123;
    v.artNetDestination = "192.0.2.255";
    v.reopenAfterUnplug = false;
    return v;
}

// Compares every value field but not adjusted, which the tests check on their own.
void ExpectSame(const NetworkValues &a, const NetworkValues &b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.interfaceAddress, b.interfaceAddress);
    EXPECT_EQ(a.sacnUniverse, b.sacnUniverse);
    EXPECT_EQ(a.sacnDestination, b.sacnDestination);
    EXPECT_EQ(a.priority, b.priority);
    EXPECT_EQ(a.sourceName, b.sourceName);
    EXPECT_EQ(a.cid, b.cid);
    EXPECT_EQ(a.artNetPortAddress, b.artNetPortAddress);
    EXPECT_EQ(a.artNetDestination, b.artNetDestination);
    EXPECT_EQ(a.reopenAfterUnplug, b.reopenAfterUnplug);
}

TEST(NetworkSettings, EveryValueSurvivesAWriteAndARead)
{
    TempFolder folder;
    const auto path = folder / NetworkFileName;
    ASSERT_TRUE(WriteNetworkFile(path, Changed(), false).ok);
    NetworkValues read;
    ASSERT_TRUE(ReadNetworkFile(path, read).ok);
    ExpectSame(read, Changed());
    EXPECT_TRUE(read.adjusted.empty());
    // The write leaves only Network.xml, with no temporary or backup file beside it.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Network.xml"}));
}

TEST(NetworkSettings, NoFileGivesDefaultsAndANewCidThatIsKept)
{
    TempFolder folder;
    NetworkValues first;
    // A missing file still counts as a successful read: defaults are filled in and the new CID is
    // reported in adjusted.
    ASSERT_TRUE(ReadNetworkFile(folder / NetworkFileName, first).ok);
    EXPECT_EQ(first.kind, itSACN);
    EXPECT_EQ(first.sacnUniverse, 1);
    EXPECT_EQ(first.priority, 100);
    EXPECT_TRUE(first.reopenAfterUnplug);
    ASSERT_EQ(first.adjusted.size(), 1u);
    EXPECT_EQ(first.adjusted[0], "a new sACN CID " + CidText(first.cid) + " was made");
    EXPECT_EQ(first.cid[6] >> 4, 4); // a version 4 UUID
    // The top two bits of byte 8 must be binary 10, the variant bits of such a UUID.
    EXPECT_EQ(first.cid[8] >> 6, 2);

    ASSERT_TRUE(WriteNetworkFile(folder / NetworkFileName, first, false).ok);
    NetworkValues second;
    ASSERT_TRUE(ReadNetworkFile(folder / NetworkFileName, second).ok);
    EXPECT_EQ(second.cid, first.cid);
    EXPECT_TRUE(second.adjusted.empty());
    EXPECT_NE(NewCid(), NewCid());
}

TEST(NetworkSettings, BadValuesTakeTheirDefaultsOrAreBroughtIntoRange)
{
    NetworkValues v;
    ASSERT_TRUE(ReadNetworkBytes(R"(<Network>
  <Output Kind="DMX Open" Interface="192.0.2" ReopenAfterUnplug="maybe"/>
  <sACN Universe="0" Priority="300" Destination="x" CID="not-a-uuid"/>
  <ArtNet PortAddress="40000"/>
</Network>)",
                                 v)
                    .ok);
    // A kind that is not a network kind falls back to sACN, and an unreadable boolean takes its
    // default, true.
    EXPECT_EQ(v.kind, itSACN);
    EXPECT_EQ(v.interfaceAddress, "");
    EXPECT_TRUE(v.reopenAfterUnplug);
    EXPECT_EQ(v.sacnUniverse, 1);
    // Priority 300 is brought down to 200 and port address 40000 to 32767.
    EXPECT_EQ(v.priority, 200);
    EXPECT_EQ(v.artNetPortAddress, 32767);
    // Only three of the six messages are checked by position.
    ASSERT_EQ(v.adjusted.size(), 6u);
    EXPECT_EQ(v.adjusted[0], "Interface \"192.0.2\" is not an IPv4 address: left empty");
    EXPECT_EQ(v.adjusted[1], "sACN Universe 0 brought to 1");
    EXPECT_EQ(v.adjusted[4], "Art-Net PortAddress 40000 brought to 32767");
}

TEST(NetworkSettings, AnUnreadableFileSaysWhyAndIsKeptAsACopyWhenReplaced)
{
    TempFolder folder;
    const auto path = folder / NetworkFileName;
    WriteBytes(path, "<Network><sACN Universe=\"5\"");
    NetworkValues v;
    const SettingsResult result = ReadNetworkFile(path, v);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.errorText.find("The network settings file could not be read"),
              std::string::npos);
    // A failed read still leaves defaults and a fresh CID in v, ready to be written.
    EXPECT_EQ(v.sacnUniverse, 1);
    EXPECT_NE(v.cid, Cid{});
    // Passing true keeps the unreadable bytes as Network.xml.bak before the file is replaced.
    ASSERT_TRUE(WriteNetworkFile(path, v, true).ok);
    EXPECT_EQ(ReadBytes(folder / "Network.xml.bak"), "<Network><sACN Universe=\"5\"");
}

TEST(NetworkSettings, CidText)
{
    EXPECT_EQ(CidText(KeptCid), "12345678-9abc-4def-8123-456789abcdef");
    // Parsing accepts uppercase hex, while CidText writes lowercase.
    EXPECT_EQ(ParseCid("12345678-9ABC-4DEF-8123-456789ABCDEF"), KeptCid);
    // Each of these is rejected, among them text one digit short, a dash moved with a digit added,
    // and a non-hex g.
    for (const char *bad :
         {"", "12345678-9abc-4def-8123-456789abcde", "123456789abc-4def-8123-456789abcdef0",
          "12345678-9abc-4def-8123-456789abcdeg", "00000000-0000-0000-0000-000000000000"})
        EXPECT_FALSE(ParseCid(bad)) << bad;
    EXPECT_EQ(DefaultSourceName().rfind("Pelmar", 0), 0u);
}

} // namespace
