// SPDX-License-Identifier: Apache-2.0
// When the next frame may go: the schedule of the output thread, kept apart
// from any clock so that tests can drive it with times of their own.
#pragma once

#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;
    using Duration = Clock::duration;

    // Room left after the last slot before the next break, so the line
    // always shows a full frame even when the driver call was late.
    static constexpr Duration LineMargin = std::chrono::microseconds(200);

    // First frame one interval after the start, or at once.
    void Start(Time now, int intervalMs, bool firstAtOnce = false);

    // The earliest moment the next frame may begin: its deadline, but never
    // before the previous frame has left the line.
    Time NextStart() const { return deadline_ > lineFree_ ? deadline_ : lineFree_; }

    // Called at or after NextStart(). True when a frame goes now; false when
    // the deadline was missed by more than half an interval: that frame is
    // skipped and the schedule starts again from now, instead of a late frame
    // followed by an early one. A changed interval applies from this tick on:
    // the wait just ended ran with the old one, the next waits use the new.
    bool Take(Time now, int intervalMs);

    // The frame's first slot went to the driver at `dataStart`; its `slots`
    // need 44 us each on the line.
    void FrameWritten(Time dataStart, int slots);

    int IntervalMs() const { return intervalMs_; }

    // Time on the line of `slots` bytes at 250000 baud with two stop bits.
    static constexpr Duration SlotsTime(int slots) { return std::chrono::microseconds(44) * slots; }

private:
    Time deadline_{};
    Time lineFree_{};
    int intervalMs_ = 0;
};
