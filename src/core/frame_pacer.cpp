// SPDX-License-Identifier: Apache-2.0
#include "core/frame_pacer.h"

namespace {
FramePacer::Duration Ms(int ms)
{
    // Zero or negative intervals become 1 ms, so a deadline always moves forward.
    return std::chrono::milliseconds(ms > 0 ? ms : 1);
}
} // namespace

void FramePacer::Start(Time now, int intervalMs, bool firstAtOnce)
{
    intervalMs_ = intervalMs;
    deadline_ = firstAtOnce ? now : now + Ms(intervalMs_);
    // Cleared, so the first frame waits only for its deadline.
    lineFree_ = Time{};
}

bool FramePacer::Take(Time now, int intervalMs)
{
    // Example: interval 20 ms, deadline at 100 ms; a tick at 111 ms is 11 ms late, more than 10,
    // so the frame is skipped and the next deadline is 131 ms.
    if (now - deadline_ > Ms(intervalMs_) / 2) {
        intervalMs_ = intervalMs;
        deadline_ = now + Ms(intervalMs_);
        return false;
    }
    if (intervalMs != intervalMs_) {
        // As a timer re-armed from its tick: the new interval counts from now.
        intervalMs_ = intervalMs;
        deadline_ = now + Ms(intervalMs_);
    } else {
        // Counting from the deadline, not from now, keeps frames from drifting.
        deadline_ += Ms(intervalMs_);
    }
    return true;
}

void FramePacer::FrameWritten(Time dataStart, int slots)
{
    lineFree_ = dataStart + SlotsTime(slots) + LineMargin;
}
