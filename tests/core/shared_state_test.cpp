// SPDX-License-Identifier: Apache-2.0
#include "core/global.h"

#include <gtest/gtest.h>

namespace {

// Some values set here must survive ApplyDefaultSettings and others must be reset, so the single
// call shows which group each belongs to: the channel range, delay, start code, limit flag,
// display format and fader start are reset, while grouping, interface type and levels keep what
// was set.
TEST(SharedState, DefaultsTouchOnlyTheOutputSettings)
{
    ChaseGrouping = 7;
    InterfaceType = 1;
    RgbLevels[5] = 9;
    OutputFrame.Set(5, 9);
    OutputFrame.SetStartCode(85);
    LimitLength = true;
    DisplayFormat = 2;
    ApplyDefaultSettings();
    EXPECT_EQ(StartChannel, 1);
    EXPECT_EQ(EndChannel, 512);
    EXPECT_EQ(FrameDelay, 30);
    EXPECT_EQ(OutputFrame.StartCode(), 0);
    EXPECT_FALSE(LimitLength);
    EXPECT_EQ(DisplayFormat, 0);
    EXPECT_EQ(FaderStart, 1);
    EXPECT_EQ(ChaseGrouping, 7);
    EXPECT_EQ(InterfaceType, 1);
    EXPECT_EQ(RgbLevels[5], 9);
    EXPECT_EQ(OutputFrame.Get(5), 9);
}

TEST(SharedState, BringingAPageForwardCopiesItsChannelsButNeverTheStartCode)
{
    OutputFrame.SetStartCode(85);
    RgbLevels.fill(1);
    ChaseLevels.fill(2);
    FaderLevels.fill(3);
    // Each pair is a page and the level its array was filled with: page 0 takes RgbLevels at 1,
    // page 1 ChaseLevels at 2, page 2 FaderLevels at 3. Page 0 comes again so the frame is seen to
    // change back.
    const std::pair<int, int> pages[] = {{0, 1}, {1, 2}, {2, 3}, {0, 1}};
    for (auto [page, level] : pages) {
        CopyPageToFrame(page);
        EXPECT_EQ(OutputFrame.StartCode(), 85);
        EXPECT_EQ(OutputFrame.Get(1), level);
        EXPECT_EQ(OutputFrame.Get(512), level);
    }
    CopyPageToFrame(3); // no such page: nothing copied
    // The last copy was page 0, so channel 1 still holds its level of 1.
    EXPECT_EQ(OutputFrame.Get(1), 1);
}

TEST(SharedState, FrameLengthFollowsTheLimitAndStaysInsideTheFrame)
{
    ApplyDefaultSettings();
    EXPECT_EQ(FrameLength(), 513);
    EndChannel = 24;
    EXPECT_EQ(FrameLength(), 513);
    LimitLength = true;
    // FrameLength is EndChannel plus one only while LimitLength is set, kept between 2 and 513: 24
    // gives 25, 100000 gives 513 and -5 gives 2.
    EXPECT_EQ(FrameLength(), 25);
    EndChannel = 512;
    EXPECT_EQ(FrameLength(), 513);
    EndChannel = 100000;
    EXPECT_EQ(FrameLength(), 513);
    EndChannel = -5;
    EXPECT_EQ(FrameLength(), 2);
}

} // namespace
