// SPDX-License-Identifier: Apache-2.0
#include "core/global.h"

// Sets the channel range to the full 1..512, the frame delay to the minimum of 30 ms and the fader
// start to channel 1. It also sets the start code in slot 0 of the live frame to 0.
void ApplyDefaultSettings()
{
    StartChannel = 1;
    EndChannel = 512;
    FrameDelay = 30;
    OutputFrame.SetStartCode(0);
    LimitLength = false;
    DisplayFormat = 0;
    FaderStart = 1;
}

// Any index other than 0, 1 or 2 leaves the live frame as it is.
void CopyPageToFrame(int pageIndex)
{
    switch (pageIndex) {
    case 0:
        OutputFrame.CopyChannelsFrom(RgbLevels.data());
        break;
    case 1:
        OutputFrame.CopyChannelsFrom(ChaseLevels.data());
        break;
    case 2:
        OutputFrame.CopyChannelsFrom(FaderLevels.data());
        break;
    default:
        break;
    }
}

// With LimitLength on, EndChannel is clamped to 1..512 and one slot is added for the start code.
// For example, 600 gives 513 and 0 gives 2.
int FrameLength()
{
    // A setting out of range must never stretch a frame past the buffer.
    return LimitLength ? ClampInt(EndChannel, MinChannel, MaxChannel) + 1 : FrameSlots;
}

void ResetSharedState()
{
    OutputFrame.Clear();
    RgbLevels.fill(0);
    ChaseLevels.fill(0);
    FaderLevels.fill(0);
    InterfaceType = 0;
    PortOpen = false;
    StartChannel = 0;
    EndChannel = 0;
    FrameDelay = 0;
    DisplayFormat = 0;
    FaderStart = 0;
    LimitLength = false;
    ChaseGrouping = 0;
    DebugMode = false;
    Blackout = false;
}
