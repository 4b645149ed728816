// SPDX-License-Identifier: Apache-2.0
// Step arithmetic and pattern of the chaser, free of widgets. Channel is the
// chaser's current step: a phase (1..3 "RGB", 1..4 "RGBW 3CH" / "RGBW 4CH")
// in the colour groupings, the first lit channel in the channel groupings
// "1".."16" (grouping index - 2 channels wide). A grouping below 0 counts as
// "RGB"; one above the list keeps index - 2 as its width. Nothing here writes
// outside channels 1..512 of a buffer, whatever the arguments are.
#pragma once

#include "core/global.h"

#include <array>
#include <cstdint>
#include <string_view>

// Texts of the grouping list; the item index is ChaseGrouping.
inline constexpr std::array<std::string_view, MaxChaseGrouping + 1> ChaseGroupingItems = {
    "RGB", "RGBW 3CH", "RGBW 4CH", "1",  "2",  "3",  "4",  "5",  "6", "7",
    "8",   "9",        "10",       "11", "12", "13", "14", "15", "16"};

// Width of the block of a channel grouping; 0 for a colour grouping.
constexpr int ChaseGroupSize(int grouping)
{
    return grouping > 2 ? grouping - 2 : 0;
}

// ChaseGrouping for a list item index: no selection (-1) gives "RGB", and an
// index past the list the last item.
constexpr int ChaseGroupingFromItem(int itemIndex)
{
    return itemIndex > 0 ? ClampInt(itemIndex, 0, MaxChaseGrouping) : 0;
}

// Channel after a forward step (Fwd and every chase tick). A channel grouping
// wraps to startChannel when the next block would end past endChannel.
int NextChaseChannel(int channel, int grouping, int startChannel, int endChannel);

// Channel after a back step. A channel grouping wraps to the block that ends
// exactly at endChannel.
int PreviousChaseChannel(int channel, int grouping, int startChannel, int endChannel);

// Channel when the chase starts running: never below startChannel.
constexpr int RunChaseChannel(int channel, int startChannel)
{
    return channel < startChannel ? startChannel : channel;
}

// Channel after Reset.
constexpr int ResetChaseChannel(int grouping, int startChannel)
{
    return grouping > 2 ? startChannel : 1;
}

// Sets channels 1..512 of levels to 0 and lights the channels of the step at
// level; slot 0 is left alone. Returns how many channels are lit.
//   "RGB":      i = startChannel + channel - 1, then i + 3 ... up to endChannel
//   "RGBW 3CH": all 512 channels when i is a multiple of 4 (0 and negative
//               multiples included), whatever the range; else as "RGB"
//   "RGBW 4CH": i, i + 4 ... up to endChannel
//   "1".."16":  channel .. channel + width - 1, not cut at endChannel
// Parts of a series or block outside 1..512 are dropped.
int FillChasePattern(TPageBuffer &levels, int channel, int grouping, int startChannel,
                     int endChannel, uint8_t level);

// The rebuild of a chase step: fills ChaseLevels for channel from the shared
// ChaseGrouping, StartChannel and EndChannel, then copies channels 1..512 of
// it onto OutputFrame (the start code stays). Returns how many channels are
// lit. UI thread only.
int PublishChaseStep(int channel, uint8_t level);
