// SPDX-License-Identifier: Apache-2.0
#include "core/global.h"
#include "pages/level_fill.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Before and PageSlot0 differ from Level, 0 and 255, so untouched channels and slot 0 stay
// recognisable after any fill these tests make.
constexpr uint8_t Before = 7;
constexpr uint8_t Level = 200;
constexpr uint8_t PageSlot0 = 0xA5;
// StartCode marks the frame's slot 0, so the checks show that a fill copies channels 1..512 to the
// frame and never slot 0.
constexpr uint8_t StartCode = 0x5A;

// The page starts at Before with a marked slot 0, so a write to a channel
// that should stay, or to slot 0, shows. It lives on the heap, where the
// address sanitizer fences it, so that a write past either end stops the test.
class LevelFill : public ::testing::Test {
protected:
    void SetUp() override { Prime(); }
    // Loops call Prime again before each case, because SetUp runs once per test while the cases
    // share one page and the global frame.
    void Prime()
    {
        page.fill(Before);
        page[0] = PageSlot0;
        for (int c = 1; c <= ChannelCount; ++c)
            OutputFrame.Set(c, Before);
        OutputFrame.SetStartCode(StartCode);
    }

    // The page holds exactly `lit` at `level`, the rest at Before, and the
    // frame carries the page.
    void ExpectPage(const std::vector<int> &lit, uint8_t level) const
    {
        EXPECT_EQ(ChannelsAt(page, level), lit);
        EXPECT_EQ(ChannelsAt(page, Before).size(), ChannelCount - lit.size());
        EXPECT_EQ(page[0], PageSlot0);
        EXPECT_EQ(OutputFrame.StartCode(), StartCode);
        // Each fill writes through to OutputFrame, so frame and page must agree on all 512
        // channels.
        for (int c = 1; c <= ChannelCount; ++c)
            ASSERT_EQ(OutputFrame.Get(c), page[c]) << "channel " << c;
    }

    // held is declared before page, so it is built first and page can bind to the buffer it owns.
    std::unique_ptr<TPageBuffer> held = std::make_unique<TPageBuffer>();
    TPageBuffer &page = *held;
};

TEST_F(LevelFill, ColourSeriesRunsEveryThirdChannelInsideTheUniverse)
{
    struct Case {
        const char *name;
        TRgbColour colour;
        int start, end;
        std::vector<int> lit;
    };
    // Red lights start, green start + 1 and blue start + 2, then every third channel up to end and
    // 512, never slot 0. Red from 0 begins at 0 and keeps 3 onward, and blue from −5 begins at −3
    // and keeps 3 onward. Green from 510 lights only 511 because 514 lies past 512.
    const Case cases[] = {
        {"red over 1..512", rcRed, 1, 512, Series(1, 3, 511)},
        {"green over 1..512", rcGreen, 1, 512, Series(2, 3, 512)},
        {"blue over 1..512", rcBlue, 1, 512, Series(3, 3, 510)},
        {"blue over 1..10 leaves the red 10 alone", rcBlue, 1, 10, {3, 6, 9}},
        {"blue over 5..6 starts past the end", rcBlue, 5, 6, {}},
        {"red from 2", rcRed, 2, 512, Series(2, 3, 512)},
        {"red from 0 skips the start code", rcRed, 0, 512, Series(3, 3, 510)},
        {"blue from -5 begins at its first channel", rcBlue, -5, 512, Series(3, 3, 510)},
        {"green from 510, end past the universe", rcGreen, 510, 9999, {511}},
        {"blue from 511 falls outside", rcBlue, 511, 9999, {}},
        {"start at the top of int", rcBlue, INT_MAX, INT_MAX, {}},
        {"widest range", rcGreen, INT_MIN, INT_MAX, Series(2, 3, 512)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prime();
        EXPECT_EQ(FillColourSeries(page, c.colour, c.start, c.end, Level),
                  static_cast<int>(c.lit.size()));
        ExpectPage(c.lit, Level);
    }
}

TEST_F(LevelFill, RangeFillCoversStartToEndInsideTheUniverse)
{
    struct Case {
        const char *name;
        int start, end;
        std::vector<int> lit;
    };
    // FillRange clips start..end to 1..512 and lights nothing when end comes before start.
    const Case cases[] = {
        {"1..512", 1, 512, Series(1, 1, 512)},
        {"5..6", 5, 6, {5, 6}},
        {"one channel", 512, 512, {512}},
        {"end before start", 6, 5, {}},
        {"from 0", 0, 3, {1, 2, 3}},
        {"past 512", 510, 9999, {510, 511, 512}},
        {"entirely above", 513, 600, {}},
        {"entirely below", -10, 0, {}},
        {"widest range", INT_MIN, INT_MAX, Series(1, 1, 512)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prime();
        EXPECT_EQ(FillRange(page, c.start, c.end, Level), static_cast<int>(c.lit.size()));
        ExpectPage(c.lit, Level);
    }
}

TEST_F(LevelFill, SingleChannelWritesOnlyChannelsOfTheUniverse)
{
    struct Case {
        const char *name;
        int channel;
        std::vector<int> lit;
    };
    // Fader 12 at start 501 is channel 501 + 12 − 1 = 512, the last one. Slot 0 and anything
    // outside 1..512 are ignored and count as 0 writes.
    const Case cases[] = {
        {"first", 1, {1}},          {"fader 12 at start 501", 501 + 12 - 1, {512}},
        {"start code slot", 0, {}}, {"past the universe", 513, {}},
        {"negative", -1, {}},       {"lowest int", INT_MIN, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prime();
        EXPECT_EQ(WriteLevel(page, c.channel, Level), static_cast<int>(c.lit.size()));
        ExpectPage(c.lit, Level);
    }
}

TEST_F(LevelFill, AllChannelsOnThenOff)
{
    // FillAllChannels reports 512 writes even when the level is 0.
    EXPECT_EQ(FillAllChannels(page, 255), 512);
    ExpectPage(Series(1, 1, 512), 255);
    EXPECT_EQ(FillAllChannels(page, 0), 512);
    ExpectPage(Series(1, 1, 512), 0);
}

TEST_F(LevelFill, LaterWritesOverlayEarlierOnes)
{
    // Single to 90, then red to 0: the red series drops, the rest stays.
    FillRange(page, 1, 512, 90);
    // The red series 1, 4, …, 511 holds 171 channels, so 512 − 171 = 341 stay at 90.
    FillColourSeries(page, rcRed, 1, 512, 0);
    EXPECT_EQ(ChannelsAt(page, 0), Series(1, 3, 511));
    EXPECT_EQ(ChannelsAt(page, 90).size(), 512u - 171u);

    // Red at 255 from 1, then red to 0 from 2: only the new series moves.
    Prime();
    FillColourSeries(page, rcRed, 1, 512, 255);
    // Red from 2 is the series 2, 5, …, 512, which does not overlap the series from 1, so 1, 4, …,
    // 511 keep 255.
    FillColourSeries(page, rcRed, 2, 512, 0);
    EXPECT_EQ(ChannelsAt(page, 255), Series(1, 3, 511));
    EXPECT_EQ(ChannelsAt(page, 0), Series(2, 3, 512));
    for (int c = 1; c <= ChannelCount; ++c)
        ASSERT_EQ(OutputFrame.Get(c), page[c]) << "channel " << c;
}

TEST(ToggleLevel, SwitchesAtHalfWay)
{
    // Levels below 128 toggle to full, and 128 and above toggle to 0.
    const std::pair<int, int> cases[] = {{0, 255}, {127, 255}, {128, 0}, {255, 0}};
    for (auto [level, toggled] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(ToggleLevel(level), toggled);
    }
}

} // namespace
