// SPDX-License-Identifier: Apache-2.0
// Level writes of the "RGB / Single" page and the faders. Each write goes into
// the page's own buffer and into OutputFrame together, so the live frame
// follows the page in front. Only channels 1..512 are ever written: slot 0 is
// the start code's and a channel outside the universe is dropped, whatever the
// arguments are. Each returns how many channels it wrote. UI thread only.
#pragma once

#include "core/global.h"

#include <cstdint>

// Colours of the three-channel fixtures laid out one after another from the
// start channel; the value is the colour's offset from it.
enum TRgbColour : int { rcRed = 0, rcGreen = 1, rcBlue = 2 };

// Channels first, first + step, first + 2 step ... up to last that lie within
// 1..512, as a loop range: for (c = First; c <= Last; c += Step). Empty when
// none does. Wide arguments so that first + offset never overflows.
struct TChannelSeries {
    int First = 1;
    int Last = 0;
    int Step = 1;
    bool Empty() const { return First > Last; }
    int Count() const { return Empty() ? 0 : (Last - First) / Step + 1; }
};
TChannelSeries ClipSeries(int64_t first, int64_t step, int64_t last);

// 0 for a level of 128 or more, else 255 (the "TGL" buttons).
constexpr uint8_t ToggleLevel(int level)
{
    return level >= 128 ? 0 : 255;
}

// One channel (a fader).
int WriteLevel(TPageBuffer &page, int channel, uint8_t level);

// A colour's series: startChannel + colour, then every third channel up to
// endChannel.
int FillColourSeries(TPageBuffer &page, TRgbColour colour, int startChannel, int endChannel,
                     uint8_t level);

// Every channel startChannel..endChannel; nothing when endChannel < startChannel.
int FillRange(TPageBuffer &page, int startChannel, int endChannel, uint8_t level);

// All 512 channels (all faders on or off).
int FillAllChannels(TPageBuffer &page, uint8_t level);
