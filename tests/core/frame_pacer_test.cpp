// SPDX-License-Identifier: Apache-2.0
#include "core/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Time = FramePacer::Time;

const Time t0 = Time{} + 1h;

TEST(FramePacer, FirstFrameOneIntervalAfterTheStartOrAtOnce)
{
    FramePacer pacer;
    pacer.Start(t0, 30);
    EXPECT_EQ(pacer.NextStart(), t0 + 30ms);
    pacer.Start(t0, 30, true);
    EXPECT_EQ(pacer.NextStart(), t0);
}

TEST(FramePacer, KeepsAbsoluteDeadlinesThroughSmallDelays)
{
    FramePacer pacer;
    pacer.Start(t0, 30);
    ASSERT_TRUE(pacer.Take(t0 + 31ms, 30)); // woken 1 ms late
    EXPECT_EQ(pacer.NextStart(), t0 + 60ms);
    ASSERT_TRUE(pacer.Take(t0 + 74ms, 30)); // 14 ms late: still under half
    EXPECT_EQ(pacer.NextStart(), t0 + 90ms);
}

TEST(FramePacer, AChangedIntervalAppliesOneTickLate)
{
    FramePacer pacer;
    pacer.Start(t0, 30);
    // FrameDelay became 40 during the first wait: that wait still ends at 30.
    EXPECT_EQ(pacer.NextStart(), t0 + 30ms);
    ASSERT_TRUE(pacer.Take(t0 + 30ms, 40));
    EXPECT_EQ(pacer.NextStart(), t0 + 70ms);
    ASSERT_TRUE(pacer.Take(t0 + 70ms, 40));
    EXPECT_EQ(pacer.NextStart(), t0 + 110ms);
    EXPECT_EQ(pacer.IntervalMs(), 40);
}

TEST(FramePacer, NeverStartsAFrameBeforeThePreviousHasLeftTheLine)
{
    FramePacer pacer;
    pacer.Start(t0, 30);
    ASSERT_TRUE(pacer.Take(t0 + 30ms, 30));
    // On time: 513 slots from 32 ms end at 54.77 ms, well before 60 ms.
    pacer.FrameWritten(t0 + 32ms, 513);
    EXPECT_EQ(pacer.NextStart(), t0 + 60ms);
    // Late (data at 72 ms): the 90 ms deadline would cut its last slots.
    ASSERT_TRUE(pacer.Take(t0 + 70ms, 30));
    pacer.FrameWritten(t0 + 72ms, 513);
    const Time lineFree = t0 + 72ms + FramePacer::SlotsTime(513) + FramePacer::LineMargin;
    EXPECT_EQ(pacer.NextStart(), lineFree);
    EXPECT_GT(pacer.NextStart(), t0 + 90ms);
    // The schedule itself is kept: the frame after goes at 120 ms.
    ASSERT_TRUE(pacer.Take(lineFree, 30));
    EXPECT_EQ(pacer.NextStart(), t0 + 120ms);
}

TEST(FramePacer, AfterAStallTheMissedDeadlineIsSkippedAndTheScheduleReanchored)
{
    struct Case {
        const char *name;
        std::chrono::milliseconds late;
        bool sent;
        Time next;
    };
    const Case cases[] = {
        {"half an interval late: sent", 15ms, true, t0 + 60ms},
        {"more than half: skipped", 16ms, false, t0 + 46ms + 30ms},
        {"many intervals: skipped once, no burst", 200ms, false, t0 + 230ms + 30ms},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.Start(t0, 30);
        EXPECT_EQ(pacer.Take(t0 + 30ms + c.late, 30), c.sent);
        EXPECT_EQ(pacer.NextStart(), c.next);
        // The next deadline is a full interval away: no early frame follows.
        ASSERT_TRUE(pacer.Take(pacer.NextStart(), 30));
    }
}

} // namespace
