// SPDX-License-Identifier: Apache-2.0
#include "core/global.h"
#include "pages/chase_logic.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Grouping indexes by item text.
constexpr int RGB = 0, RGBW3 = 1, RGBW4 = 2;
// Item index of the block grouping that is `width` channels wide. The three colour groupings hold
// items 0..2, so width 1 is item 3 and width 16 is item 18, the last item.
constexpr int Block(int width)
{
    return width + 2;
}

// Level, Before and Slot0 differ from each other and from 0. That way a lit channel, a cleared
// one, one the fill never touched and the start-code slot can each be told apart.
constexpr uint8_t Level = 200;
constexpr uint8_t Before = 9;
constexpr uint8_t Slot0 = 0xA5;

// Fills a primed buffer and checks that exactly `lit` is at Level, every other
// channel at 0 and slot 0 untouched. The buffer lives on the heap, where the
// address sanitizer fences it, so that a write past either end stops the test.
void ExpectPattern(int channel, int grouping, int start, int end, const std::vector<int> &lit)
{
    auto held = std::make_unique<TPageBuffer>();
    TPageBuffer &levels = *held;
    levels.fill(Before);
    levels[0] = Slot0;
    // The fill's return value must equal the number of channels it lit.
    EXPECT_EQ(FillChasePattern(levels, channel, grouping, start, end, Level),
              static_cast<int>(lit.size()));
    EXPECT_EQ(ChannelsAt(levels, Level), lit);
    // Every channel that is not lit must read 0, not Before, so the fill rewrites the whole
    // universe and not only the lit channels.
    EXPECT_EQ(ChannelsAt(levels, 0).size(), ChannelCount - lit.size());
    EXPECT_EQ(levels[0], Slot0);
}

TEST(ChaseGrouping, ListTextsAndWidths)
{
    EXPECT_EQ(ChaseGroupingItems[RGB], "RGB");
    EXPECT_EQ(ChaseGroupingItems[RGBW3], "RGBW 3CH");
    EXPECT_EQ(ChaseGroupingItems[RGBW4], "RGBW 4CH");
    for (int width = 1; width <= 16; ++width) {
        SCOPED_TRACE(width);
        EXPECT_EQ(ChaseGroupingItems[Block(width)], std::to_string(width));
        // ChaseGroupSize turns the item index back into its width, so each item from 3 to 18
        // round-trips.
        EXPECT_EQ(ChaseGroupSize(Block(width)), width);
    }
    // Colour groupings have no block width, so their size reads 0.
    EXPECT_EQ(ChaseGroupSize(RGBW4), 0);

    // ChaseGroupingFromItem clamps an out-of-list item into 0..18: -1 becomes RGB and 19 becomes
    // the widest block.
    const std::pair<int, int> items[] = {{-1, 0}, {0, 0}, {5, 5}, {18, 18}, {19, 18}};
    for (auto [item, grouping] : items) {
        SCOPED_TRACE(item);
        EXPECT_EQ(ChaseGroupingFromItem(item), grouping);
    }
}

// One walk of a step function: with grouping, start and end fixed, each value in channels must map
// to the one after it.
struct StepCase {
    const char *name;
    int grouping, start, end;
    std::vector<int> channels; // successive values of Channel
};

// Each case's channels follow one another under the step function.
template <size_t N> void ExpectCycles(const StepCase (&cases)[N], int (*step)(int, int, int, int))
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t k = 1; k < c.channels.size(); ++k)
            EXPECT_EQ(step(c.channels[k - 1], c.grouping, c.start, c.end), c.channels[k])
                << "step " << k;
    }
}

TEST(ChaseStep, ForwardCycles)
{
    // Colour groupings cycle through their phases (RGB 1..3, RGBW 3CH 1..4, RGBW 4CH 4 → 1) and
    // send any other channel to phase 1. Block groupings add the width and wrap to start when the
    // next block would end past end. "3" over 1..10 goes 7 → 1 because 10..12 passes 10, and "16"
    // goes 497 → 1 because 513..528 passes 512. Item 255 has width 253, so 1 → 254. At INT_MAX the
    // step from INT_MAX − 15 must wrap to 1 instead of adding 16 past the top of int.
    const StepCase cases[] = {
        {"RGB from no step", RGB, 1, 512, {0, 1, 2, 3, 1}},
        {"RGB from a channel left by another grouping", RGB, 1, 512, {497, 1}},
        {"RGBW 3CH", RGBW3, 1, 512, {0, 1, 2, 3, 4, 1}},
        {"RGBW 4CH", RGBW4, 1, 512, {4, 1}},
        {"\"4\" from no step", Block(4), 1, 512, {0, 4, 8}},
        {"\"3\" over 1..10 never lights 10", Block(3), 1, 10, {1, 4, 7, 1}},
        {"\"16\" last block ends at 512", Block(16), 1, 512, {481, 497, 1}},
        {"\"16\" with a range shorter than the block", Block(16), 5, 10, {5, 5}},
        {"grouping past the list keeps its width", 255, 1, 512, {1, 254, 1}},
        {"end at the top of int", Block(16), 1, INT_MAX, {INT_MAX - 31, INT_MAX - 15, 1}},
        {"widest grouping near the top", INT_MAX, 7, INT_MAX, {INT_MAX, 7}},
    };
    ExpectCycles(cases, NextChaseChannel);
}

TEST(ChaseStep, BackCycles)
{
    // Back steps wrap from start to the last block that ends at end, which is end − width + 1: 10
    // − 3 + 1 = 8 for "3" over 1..10 and 2 − 4 + 1 = −1 for "4" over 1..2. A step that would land
    // below start wraps the same way (2 → 8). With end at INT_MIN, end − 16 + 1 does not fit in an
    // int, and the expected step is INT_MIN.
    const StepCase cases[] = {
        {"RGB", RGB, 1, 512, {0, 3, 2, 1, 3}},
        {"RGB from a channel left by another grouping", RGB, 1, 512, {497, 3}},
        {"RGBW 3CH", RGBW3, 1, 512, {1, 4, 3, 2, 1}},
        {"RGBW 4CH", RGBW4, 1, 512, {5, 4}},
        {"\"3\" over 1..10 ends the wrap at 10", Block(3), 1, 10, {1, 8, 5, 2, 8}},
        {"\"4\" wrap before the universe", Block(4), 1, 2, {1, -1}},
        {"end at the bottom of int", Block(16), 1, INT_MIN, {1, INT_MIN}},
    };
    ExpectCycles(cases, PreviousChaseChannel);
}

TEST(ChaseStep, RunAndReset)
{
    // Run moves 1 and 0 to the start (5 and 1) but keeps 7 where it is at start 5. Reset returns
    // colour groupings to phase 1 and block groupings to the start.
    EXPECT_EQ(RunChaseChannel(1, 5), 5);
    EXPECT_EQ(RunChaseChannel(0, 1), 1);
    EXPECT_EQ(RunChaseChannel(7, 5), 7);
    EXPECT_EQ(ResetChaseChannel(RGB, 40), 1);
    EXPECT_EQ(ResetChaseChannel(RGBW4, 40), 1);
    EXPECT_EQ(ResetChaseChannel(Block(2), 40), 40);
}

// Block groupings light channel..channel + width − 1, clipped to 1..512 but not to end, so "3" at
// 10 with end 10 lights 10..12. The widest block from INT_MIN ends at INT_MIN + INT_MAX − 3 = −4
// and lights nothing.
TEST(ChasePattern, LightsTheStepAndClearsTheRest)
{
    struct Case {
        const char *name;
        int channel, grouping, start, end;
        std::vector<int> lit;
    };
    // By these cases, colour groupings light every third channel (every fourth for RGBW 4CH) from
    // start + channel − 1, the i of the case names, up to end and 512. Channel 5 at start 5 begins
    // at 9, while channel 500 at start 500 begins at 999 and lights nothing. RGBW 3CH lights all
    // 512 channels, whatever the range, when i is a multiple of 4: start 2 with channel 3 gives i
    // = 4.
    const Case cases[] = {
        {"RGB phase 1", 1, RGB, 1, 512, Series(1, 3, 511)},
        {"RGB phase 2", 2, RGB, 1, 512, Series(2, 3, 512)},
        {"RGB phase 3", 3, RGB, 1, 512, Series(3, 3, 510)},
        {"RGB after Run at start 5", 5, RGB, 5, 512, Series(9, 3, 510)},
        {"RGB after Run at start 500", 500, RGB, 500, 512, {}},
        {"RGB at a channel left by \"16\"", 497, RGB, 1, 512, Series(497, 3, 512)},
        {"RGBW 3CH phase 1", 1, RGBW3, 1, 512, Series(1, 3, 511)},
        {"RGBW 3CH phase 3", 3, RGBW3, 1, 512, Series(3, 3, 510)},
        {"RGBW 3CH phase 4 lights all", 4, RGBW3, 1, 512, Series(1, 1, 512)},
        {"RGBW 3CH phase 4 ignores the range", 4, RGBW3, 1, 3, Series(1, 1, 512)},
        {"RGBW 3CH start 2 phase 3", 3, RGBW3, 2, 20, Series(1, 1, 512)},
        {"RGBW 3CH start 2 phase 4", 4, RGBW3, 2, 20, {5, 8, 11, 14, 17, 20}},
        {"RGBW 3CH i = 0", 0, RGBW3, 1, 512, Series(1, 1, 512)},
        {"RGBW 3CH i = -4 is a multiple", -4, RGBW3, 1, 512, Series(1, 1, 512)},
        {"RGBW 3CH i = -3 starts below", -3, RGBW3, 1, 512, Series(3, 3, 510)},
        {"RGBW 4CH phase 4", 4, RGBW4, 1, 512, Series(4, 4, 512)},
        {"RGBW 4CH phase 1 inside 1..10", 1, RGBW4, 1, 10, {1, 5, 9}},
        {"\"4\" after the first Fwd", 4, Block(4), 1, 512, {4, 5, 6, 7}},
        {"\"3\" is not cut at the end", 10, Block(3), 1, 10, {10, 11, 12}},
        {"\"16\" at 505 stops at 512", 505, Block(16), 1, 512, Series(505, 1, 512)},
        {"\"16\" past the universe", 600, Block(16), 1, 512, {}},
        {"\"4\" before any step", 0, Block(4), 1, 512, {1, 2, 3}},
        {"\"4\" at -2", -2, Block(4), 1, 512, {1}},
        {"\"4\" back-wrapped before the universe", -1, Block(4), 1, 2, {1, 2}},
        {"RGB at a negative channel", -1, RGB, 1, 20, {2, 5, 8, 11, 14, 17, 20}},
        {"grouping past the list", 400, 255, 1, 512, Series(400, 1, 512)},
        {"widest block at the top", INT_MAX, INT_MAX, 1, 512, {}},
        {"widest block ends below the universe", INT_MIN, INT_MAX, 1, 512, {}},
        {"negative grouping counts as RGB", 2, -1, 1, 512, Series(2, 3, 512)},
        {"start and channel at the top", INT_MAX, RGB, INT_MAX, INT_MAX, {}},
        {"start and channel at the bottom", INT_MIN, RGB, INT_MIN, INT_MAX, Series(1, 3, 511)},
        {"end below the universe", 1, RGBW4, 1, -5, {}},
        {"RGBW 3CH all despite an end below", 4, RGBW3, 1, -5, Series(1, 1, 512)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPattern(c.channel, c.grouping, c.start, c.end, c.lit);
    }
}

TEST(ChasePattern, StepsFollowEachOther)
{
    struct Walk {
        const char *name;
        int grouping, start, end;
        int channel;
        bool forward;
        int next;
        std::vector<int> lit;
    };
    const Walk walks[] = {
        {"Fwd in RGB before any Run", RGB, 1, 512, 0, true, 1, Series(1, 3, 511)},
        {"Fwd in \"4\" before any Run", Block(4), 1, 512, 0, true, 4, {4, 5, 6, 7}},
        {"Fwd after Run at start 5 returns to phase 1", RGB, 5, 512, 5, true, 1, Series(5, 3, 512)},
        {"Back in \"4\" over 1..2 wraps before the universe", Block(4), 1, 2, 1, false, -1, {1, 2}},
        {"Back in \"16\" over 1..512 ends at 512", Block(16), 1, 512, 1, false, 497,
         Series(497, 1, 512)},
    };
    for (const auto &w : walks) {
        SCOPED_TRACE(w.name);
        // Each walk takes one step and then fills the step it lands on, so a wrap target below the
        // universe (−1 for "4" over 1..2) must still light the part of its block inside it.
        const int next = w.forward ? NextChaseChannel(w.channel, w.grouping, w.start, w.end)
                                   : PreviousChaseChannel(w.channel, w.grouping, w.start, w.end);
        EXPECT_EQ(next, w.next);
        ExpectPattern(next, w.grouping, w.start, w.end, w.lit);
    }
}

TEST(ChasePattern, PublishingCopiesTheStepOntoTheFrame)
{
    // Run in RGB at start 5 with Channel 1 moves to 5 and lights from 9.
    StartChannel = 5;
    // PublishChaseStep takes only the channel and level, and changing StartChannel alone below
    // changes its result, so these shared globals must be set before each call.
    EndChannel = 512;
    ChaseGrouping = RGB;
    // The start code 85 and Before in every channel slot show that publishing rewrites each
    // channel slot and leaves slot 0 alone.
    OutputFrame.SetStartCode(85);
    for (int c = 1; c <= ChannelCount; ++c)
        OutputFrame.Set(c, Before);
    const int channel = RunChaseChannel(1, StartChannel);
    ASSERT_EQ(channel, 5);
    // 168 is the count of 9, 12, …, 510, that is (510 − 9) / 3 + 1.
    EXPECT_EQ(PublishChaseStep(channel, 255), 168);
    EXPECT_EQ(ChannelsAt(ChaseLevels, 255), Series(9, 3, 510));
    EXPECT_EQ(OutputFrame.StartCode(), 85);
    for (int c = 1; c <= ChannelCount; ++c)
        ASSERT_EQ(OutputFrame.Get(c), ChaseLevels[c]) << "channel " << c;

    // A step that lights nothing blacks the frame out.
    StartChannel = 500;
    // 500 + 500 − 1 = 999 lies past 512, so nothing lights and every channel slot of the frame
    // drops to 0.
    EXPECT_EQ(PublishChaseStep(500, 255), 0);
    for (int c = 1; c <= ChannelCount; ++c)
        ASSERT_EQ(OutputFrame.Get(c), 0) << "channel " << c;
    EXPECT_EQ(OutputFrame.StartCode(), 85);
}

} // namespace
