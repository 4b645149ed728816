// SPDX-License-Identifier: Apache-2.0
#include "pages/chase_logic.h"

#include "pages/level_fill.h"

#include <algorithm>
#include <limits>

namespace {

int LightSeries(TPageBuffer &levels, const TChannelSeries &series, uint8_t level)
{
    for (int c = series.First; c <= series.Last; c += series.Step)
        levels[c] = level;
    return series.Count();
}

} // namespace

// The comparisons run wide so that no setting overflows them; the channel that
// results then always fits, except a back wrap with endChannel near the bottom
// of the 32-bit range, which is held there.
int NextChaseChannel(int channel, int grouping, int startChannel, int endChannel)
{
    if (grouping <= 0)
        return channel <= 2 ? channel + 1 : 1;
    if (grouping <= 2)
        return channel <= 3 ? channel + 1 : 1;
    const int g = ChaseGroupSize(grouping);
    return int64_t{channel} + 2 * int64_t{g} - 1 > endChannel ? startChannel : channel + g;
}

int PreviousChaseChannel(int channel, int grouping, int startChannel, int endChannel)
{
    if (grouping <= 0)
        return channel < 2 || channel > 3 ? 3 : channel - 1;
    if (grouping <= 2)
        return channel < 2 || channel > 4 ? 4 : channel - 1;
    const int g = ChaseGroupSize(grouping);
    if (int64_t{channel} - g < startChannel)
        return static_cast<int>(
            std::max<int64_t>(int64_t{endChannel} - g + 1, std::numeric_limits<int>::min()));
    return channel - g;
}

int FillChasePattern(TPageBuffer &levels, int channel, int grouping, int startChannel,
                     int endChannel, uint8_t level)
{
    std::fill(levels.begin() + MinChannel, levels.end(), uint8_t{0});
    const int64_t i = int64_t{startChannel} + channel - 1;
    switch (grouping) {
    case 1:
        // % truncates, but a multiple of 4 leaves 0 either way, so -4 and -8
        // count as multiples just as 0 and 4 do.
        if (i % 4 == 0)
            return LightSeries(levels, ClipSeries(MinChannel, 1, MaxChannel), level);
        return LightSeries(levels, ClipSeries(i, 3, endChannel), level);
    case 2:
        return LightSeries(levels, ClipSeries(i, 4, endChannel), level);
    default:
        if (grouping <= 0)
            return LightSeries(levels, ClipSeries(i, 3, endChannel), level);
        return LightSeries(
            levels, ClipSeries(channel, 1, int64_t{channel} + ChaseGroupSize(grouping) - 1), level);
    }
}

int PublishChaseStep(int channel, uint8_t level)
{
    const int lit =
        FillChasePattern(ChaseLevels, channel, ChaseGrouping, StartChannel, EndChannel, level);
    OutputFrame.CopyChannelsFrom(ChaseLevels.data());
    return lit;
}
