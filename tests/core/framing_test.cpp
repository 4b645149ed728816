// SPDX-License-Identifier: Apache-2.0
#include "core/global.h"
#include "core/output.h"
#include "device/D2XXUnit.h"
#include "recording_driver.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

class Framing : public ::testing::Test {
protected:
    // Installs the recording driver, restores the default settings and fills channel n with n*7
    // mod 256, so each slot can be told from its neighbours.
    void SetUp() override
    {
        SetActiveDriver(&driver);
        ApplyDefaultSettings();
        for (int ch = 1; ch <= 512; ++ch)
            OutputFrame.Set(ch, static_cast<uint8_t>(ch * 7));
    }
    // Slot 0 is the start code and slots 1 onward are the channel levels, so Frame(25) is the
    // start code and channels 1 to 24.
    Bytes Frame(int length) const
    {
        Bytes b;
        for (int i = 0; i < length; ++i)
            b.push_back(OutputFrame.Get(i));
        return b;
    }
    std::vector<Bytes> Writes() const
    {
        std::vector<Bytes> w;
        for (const auto &c : driver.Calls())
            if (c.name == "FT_Write")
                w.push_back(c.bytes);
        return w;
    }
    RecordingDriver driver;
};

struct FrameCase {
    const char *name;
    bool limit;
    int endChannel;
    int startCode;
    int length;
    Bytes proHeader;
    int proLength; // "DMX Pro" takes at least 24 channels: zero slots pad the rest
};

TEST_F(Framing, BothKindsCarryTheStartCodeAndNLevels)
{
    // Without LimitLength the frame is 513 slots whatever EndChannel says; with it, EndChannel
    // plus the start code. The pro header's last two bytes hold the pro length low byte first: 513
    // is 0x0201, giving 0x01, 0x02, and 25 gives 0x19, 0x00.
    const FrameCase cases[] = {
        {"full frame", false, 24, 0, 513, {0x7E, 0x06, 0x01, 0x02}, 513},
        {"limited to 24", true, 24, 0, 25, {0x7E, 0x06, 0x19, 0x00}, 25},
        {"limited to 512", true, 512, 0, 513, {0x7E, 0x06, 0x01, 0x02}, 513},
        {"start code 85", false, 512, 85, 513, {0x7E, 0x06, 0x01, 0x02}, 513},
        {"limited to 23, padded", true, 23, 0, 24, {0x7E, 0x06, 0x19, 0x00}, 25},
        {"limited to 1, padded", true, 1, 0xCC, 2, {0x7E, 0x06, 0x19, 0x00}, 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LimitLength = c.limit;
        EndChannel = c.endChannel;
        OutputFrame.SetStartCode(static_cast<uint8_t>(c.startCode));

        driver.Clear();
        EXPECT_EQ(SendFrame(itDMXOpen).slotCount, c.length);
        // The open kind raises a break, drops it, then writes the whole frame in a single call.
        EXPECT_EQ(driver.CallNames(),
                  (std::vector<std::string>{"FT_SetBreakOn", "FT_SetBreakOff", "FT_Write"}));
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(Writes()[0], Frame(c.length));
        EXPECT_EQ(Writes()[0][0], c.startCode);

        driver.Clear();
        EXPECT_EQ(SendFrame(itDMXPro).slotCount, c.proLength);
        Bytes proData = Frame(c.length);
        proData.resize(static_cast<size_t>(c.proLength), 0);
        // The pro kind writes its header, then the data padded with zero slots to the pro length,
        // then the single end byte 0xE7.
        EXPECT_EQ(Writes(), (std::vector<Bytes>{c.proHeader, proData, {0xE7}}));
    }
}

TEST_F(Framing, BlackoutSendsZeroLevelsAndKeepsTheStartCodeAndTheLiveFrame)
{
    OutputFrame.SetStartCode(0xCC);
    Blackout = true;
    // Blackout zeroes every level but keeps the start code in slot 0, for both kinds.
    Bytes dark(513, 0);
    dark[0] = 0xCC;
    SendFrame(itDMXOpen);
    SendFrame(itDMXPro);
    EXPECT_EQ(Writes(), (std::vector<Bytes>{dark, {0x7E, 0x06, 0x01, 0x02}, dark, {0xE7}}));
    EXPECT_EQ(OutputFrame.Get(1), 7); // the levels wait for the release
    Blackout = false;
    driver.Clear();
    SendFrame(itDMXOpen);
    EXPECT_EQ(Writes(), std::vector<Bytes>{Frame(513)});
}

TEST_F(Framing, ClosingMessageIsFiveBytesInTwoWrites)
{
    SendProClosingMessage();
    EXPECT_EQ(Writes(), (std::vector<Bytes>{{0x7E, 0x05, 0x00, 0x00}, {0xE7}}));
}

TEST_F(Framing, UnknownKindSendsNothing)
{
    // An unrecognised kind makes no driver call at all, not even the break.
    SendFrame(2);
    EXPECT_TRUE(driver.Calls().empty());
}

// A page that changes a level during the break.
class ChangesLevelDuringBreak : public RecordingDriver {
public:
    // Changes channel 1 to 200 while the break is on, so the level written shows whether the frame
    // was read before or after the break.
    FT_STATUS SetBreakOn(FT_HANDLE h) override
    {
        OutputFrame.Set(1, 200);
        return RecordingDriver::SetBreakOn(h);
    }
};

TEST(FramingOrder, LevelsAreTakenBeforeTheBreak)
{
    ChangesLevelDuringBreak driver;
    SetActiveDriver(&driver);
    ApplyDefaultSettings();
    OutputFrame.Set(1, 50);
    SendOpenFrame();
    SendOpenFrame();
    std::vector<uint8_t> firstLevels;
    for (const auto &c : driver.Calls())
        if (c.name == "FT_Write")
            firstLevels.push_back(c.bytes.at(1));
    // The first frame still carries 50, the level before its break; only the next frame picks up
    // the 200 set during the first break.
    EXPECT_EQ(firstLevels, (std::vector<uint8_t>{50, 200}));
}

} // namespace
