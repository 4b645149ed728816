// SPDX-License-Identifier: Apache-2.0
#include "pages/level_fill.h"

#include <algorithm>

namespace {

int WriteSeries(TPageBuffer &page, const TChannelSeries &series, uint8_t level)
{
    // An empty series (First 1, Last 0) runs no loop and counts 0.
    for (int c = series.First; c <= series.Last; c += series.Step) {
        page[c] = level;
        OutputFrame.Set(c, level);
    }
    return series.Count();
}

} // namespace

TChannelSeries ClipSeries(int64_t first, int64_t step, int64_t last)
{
    // A step of 0 or less would never end the loop, so it becomes 1.
    step = std::max<int64_t>(step, 1);
    if (first < MinChannel) // move up to the first member of the series that is a channel
        first += (MinChannel - first + step - 1) / step * step;
    last = std::min<int64_t>(last, MaxChannel);
    if (first > last)
        return {};
    return {static_cast<int>(first), static_cast<int>(last), static_cast<int>(step)};
}

int WriteLevel(TPageBuffer &page, int channel, uint8_t level)
{
    // This is a series of one channel. Channel 0 or 513 clips to empty, writes nothing and returns
    // 0.
    return WriteSeries(page, ClipSeries(channel, 1, channel), level);
}

int FillColourSeries(TPageBuffer &page, TRgbColour colour, int startChannel, int endChannel,
                     uint8_t level)
{
    // For example, start 10, rcBlue and end 20 give channels 12, 15 and 18, and the call returns
    // 3.
    return WriteSeries(page, ClipSeries(int64_t{startChannel} + colour, 3, endChannel), level);
}

int FillRange(TPageBuffer &page, int startChannel, int endChannel, uint8_t level)
{
    return WriteSeries(page, ClipSeries(startChannel, 1, endChannel), level);
}

int FillAllChannels(TPageBuffer &page, uint8_t level)
{
    return WriteSeries(page, ClipSeries(MinChannel, 1, MaxChannel), level);
}
