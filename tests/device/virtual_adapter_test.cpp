// SPDX-License-Identifier: Apache-2.0
#include "device/virtual_adapter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Takes ints, so that values such as 0xE7 fit in a braced list without narrowing errors, and casts
// each one to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

void Write(VirtualAdapter &a, const std::vector<uint8_t> &bytes)
{
    uint32_t written = 0;
    // A fatal assertion here returns only from this helper, and the calling test goes on.
    ASSERT_EQ(a.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written), ftd::Ok);
    EXPECT_EQ(written, bytes.size());
}

TEST(VirtualAdapter, DecodesBreakMarkAndSlotsOfARawFrame)
{
    using namespace std::chrono_literals;
    // The Open kind decodes raw frames: a break, then a mark, then the written bytes as the slots.
    VirtualAdapter a(VirtualKind::Open, "x", "1");
    ASSERT_EQ(a.Open(), ftd::Ok);
    a.SetBreakOn();
    // The sleeps give lower bounds for the break and mark durations checked below.
    std::this_thread::sleep_for(2ms);
    a.SetBreakOff();
    std::this_thread::sleep_for(1ms);
    Write(a, Bytes({0, 10, 20, 30}));
    DecodedFrame f;
    ASSERT_TRUE(a.LastFrame(f));
    EXPECT_EQ(f.length, 4);
    EXPECT_EQ(f.data[0], 0);
    EXPECT_EQ(f.data[3], 30);
    // Break and mark are the times between the calls that made them, and
    // last at least as long as the sleeps between those calls.
    VirtualTraceEntry calls[3];
    // LastCalls fills the most recent calls oldest first, so with three asked the Open call drops
    // out and BreakOn comes first.
    ASSERT_EQ(a.LastCalls(calls, 3), 3);
    ASSERT_EQ(calls[0].call, VirtualCall::BreakOn);
    ASSERT_EQ(calls[2].call, VirtualCall::Write);
    EXPECT_EQ(f.firstCallNs, calls[0].atNs);
    EXPECT_EQ(f.breakNs, calls[1].atNs - calls[0].atNs);
    EXPECT_EQ(f.markAfterBreakNs, calls[2].atNs - calls[1].atNs);
    EXPECT_GE(f.breakNs, 2'000'000);
    EXPECT_GE(f.markAfterBreakNs, 1'000'000);
    // Data without a break makes no frame.
    Write(a, Bytes({0, 1}));
    // The second write follows no break, so the frame count stays 1 and a protocol error is
    // counted instead.
    EXPECT_EQ(a.Stats().frames, 1u);
    EXPECT_EQ(a.Stats().protocolErrors, 1u);
}

TEST(VirtualAdapter, DecodesMessagesAcrossWritesAndCountsClosingMessages)
{
    VirtualAdapter a(VirtualKind::Pro, "DMX USB PRO", "2");
    ASSERT_EQ(a.Open(), ftd::Ok);
    // The message is split over three writes. Bytes 2 and 3 give the data length low byte first
    // (3, 0 means 3 data bytes), so the data is 0x55, 1, 2.
    Write(a, Bytes({0x7E, 0x06, 0x03, 0x00}));
    Write(a, Bytes({0x55, 1, 2}));
    Write(a, Bytes({0xE7}));
    // This message has label 0x05 and no data. It is counted as a closing message, not as a frame.
    Write(a, Bytes({0x7E, 0x05, 0x00, 0x00}));
    Write(a, Bytes({0xE7}));
    DecodedFrame f;
    ASSERT_TRUE(a.LastFrame(f));
    EXPECT_EQ(f.length, 3);
    EXPECT_EQ(f.data[0], 0x55);
    EXPECT_EQ(f.data[2], 2);
    auto s = a.Stats();
    EXPECT_EQ(s.frames, 1u);
    EXPECT_EQ(s.closingMessages, 1u);
    EXPECT_EQ(s.protocolErrors, 0u);
    a.SetBreakOn(); // never part of a message adapter's traffic
    EXPECT_EQ(a.Stats().protocolErrors, 1u);
}

TEST(VirtualAdapter, KeepsOnlyTheLastFramesAndCalls)
{
    VirtualAdapter a(VirtualKind::Pro, "DMX USB PRO", "2");
    ASSERT_EQ(a.Open(), ftd::Ok);
    for (int i = 0; i < 1000; ++i)
        Write(a, Bytes({0x7E, 0x06, 0x02, 0x00, 0, i & 0xFF, 0xE7}));
    EXPECT_EQ(a.Stats().frames, 1000u);
    DecodedFrame f;
    ASSERT_TRUE(a.LastFrame(f, 0));
    EXPECT_EQ(f.data[1], 999 & 0xFF);
    // Index 0 is the newest kept frame and KeptFrames - 1 the oldest. Frames are numbered from 1,
    // so the oldest is 1000 - KeptFrames + 1, and any index past it fails.
    ASSERT_TRUE(a.LastFrame(f, VirtualAdapter::KeptFrames - 1));
    EXPECT_EQ(f.number, 1000u - VirtualAdapter::KeptFrames + 1);
    EXPECT_FALSE(a.LastFrame(f, VirtualAdapter::KeptFrames));
    std::vector<VirtualTraceEntry> calls(VirtualAdapter::KeptCalls + 10);
    // Asking for more calls than are kept returns only KeptCalls entries.
    EXPECT_EQ(a.LastCalls(calls.data(), static_cast<int>(calls.size())), VirtualAdapter::KeptCalls);
}

TEST(VirtualAdapter, CallsAfterCloseAreSeen)
{
    VirtualAdapter a(VirtualKind::Open, "x", "1");
    ASSERT_EQ(a.Open(), ftd::Ok);
    ASSERT_EQ(a.Close(), ftd::Ok);
    uint8_t b = 0;
    // After Close, a write is refused with InvalidHandle and is also recorded in the stats.
    EXPECT_EQ(a.Write(&b, 1, nullptr), ftd::InvalidHandle);
    EXPECT_TRUE(a.Stats().writeAfterClose);
}

TEST(VirtualDriver, ListsTheVirtualAdaptersAfterTheRealOnes)
{
    VirtualDriver d;
    uint32_t count = 0;
    ASSERT_EQ(d.ListDevices(&count, nullptr, ftd::ListNumberOnly), ftd::Ok);
    EXPECT_EQ(count, 2u);
    char text[128] = {};
    // With ListByIndex the first argument carries the index as a pointer value, not as an address
    // to read.
    ASSERT_EQ(d.ListDevices(reinterpret_cast<void *>(uintptr_t{1}), text,
                            ftd::ListByIndex | ftd::ListDescription),
              ftd::Ok);
    EXPECT_STREQ(text, "DMX USB PRO");
    FT_HANDLE h = nullptr;
    char serial[] = "PLMV0001";
    ASSERT_EQ(d.OpenEx(serial, ftd::OpenBySerialNumber, &h), ftd::Ok);
    // The handle from OpenEx is the address of the open adapter, so later calls on it reach that
    // adapter's stats.
    EXPECT_EQ(h, &d.OpenAdapter());
    EXPECT_EQ(d.SetBaudRate(h, 250000), ftd::Ok);
    EXPECT_EQ(d.OpenAdapter().Stats().baudRate, 250000u);
    EXPECT_EQ(d.Close(h), ftd::Ok);
    char unknown[] = "nothing";
    EXPECT_EQ(d.OpenEx(unknown, ftd::OpenByDescription, &h), ftd::DeviceNotFound);
}

} // namespace
