/*
 * Checks a frame timer that calls a handler with the interval it waited, on a thread other than
 * the test's, so each test shares state with the handler only through atomics or TickLog's mutex.
 * The tests cover the stopped defaults, a FrameDelay change with FrameTimerTick called in every
 * tick, and how Stop behaves: no tick begins after Stop returns, Stop waits for a tick already
 * running, and a handler may stop its own timer, which can then be started again.
 */
#include "core/frame_timer.h"
#include "core/global.h"
#include "core/output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Collects what each tick saw, and lets the test wait for a tick count.
class TickLog {
public:
    void Add(int waited)
    {
        std::lock_guard lock(mutex_);
        waits_.push_back(waited);
        changed_.notify_all();
    }
    // Returns false after ten seconds without enough ticks, so a timer that stops ticking fails
    // the test instead of hanging it.
    bool WaitFor(size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return waits_.size() >= n; });
    }
    std::vector<int> Waits()
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> waits_;
};

TEST(FrameTimer, StartsStoppedWithA30msInterval)
{
    FrameTimer timer;
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 30);
    EXPECT_EQ(timer.TickCount(), 0u);
}

TEST(FrameTimer, AChangedFrameDelayAppliesOneTickLate)
{
    FrameDelay = 30;
    FrameTimer timer;
    TickLog log;
    timer.SetHandler([&](int waited) {
        FrameTimerTick(timer);
        log.Add(waited);
        // FrameDelay becomes 40 after the first tick; the second wait still shows 30, so the new
        // value reaches the timer one tick late.
        if (log.Waits().size() == 1)
            FrameDelay = 40; // the operator's change, between two ticks
    });
    timer.SetInterval(30);
    timer.Start();
    ASSERT_TRUE(log.WaitFor(4));
    timer.Stop();
    auto waits = log.Waits();
    // More ticks may run before Stop returns; only the first four are compared.
    waits.resize(4);
    EXPECT_EQ(waits, (std::vector<int>{30, 30, 40, 40}));
    EXPECT_TRUE(FrameDue);
}

TEST(FrameTimer, NoTickBeginsOnceAStopHasReturned)
{
    FrameTimer timer;
    std::atomic<bool> stopped{false};
    std::atomic<bool> tickAfterStop{false};
    timer.SetHandler([&](int) {
        if (stopped)
            tickAfterStop = true;
    });
    timer.SetInterval(1);
    timer.Start();
    while (timer.TickCount() < 3)
        std::this_thread::sleep_for(1ms);
    timer.Stop();
    // Set only after Stop has returned, so a handler that sees it ran in a tick that began after
    // the stop.
    stopped = true;
    const uint64_t ticks = timer.TickCount();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(timer.TickCount(), ticks);
    EXPECT_FALSE(tickAfterStop);
}

TEST(FrameTimer, StopWaitsForATickInProgress)
{
    FrameTimer timer;
    std::atomic<bool> inHandler{false}, release{false}, handlerDone{false};
    timer.SetHandler([&](int) {
        inHandler = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        handlerDone = true;
    });
    timer.SetInterval(1);
    timer.Start();
    while (!inHandler)
        std::this_thread::sleep_for(1ms);
    // The handler is released 20 ms later from another thread; Stop must block until the handler
    // finishes, so handlerDone is already true when Stop returns.
    std::thread releaser([&] {
        std::this_thread::sleep_for(20ms);
        release = true;
    });
    timer.Stop();
    EXPECT_TRUE(handlerDone);
    releaser.join();
}

TEST(FrameTimer, HandlerMayStopItsOwnTimer)
{
    FrameTimer timer;
    TickLog log;
    timer.SetHandler([&](int waited) {
        // Stop is called from inside the running tick; it must return without waiting for that
        // tick, or log.Add is never reached and WaitFor times out.
        timer.Stop();
        log.Add(waited);
    });
    timer.SetInterval(1);
    timer.Start();
    ASSERT_TRUE(log.WaitFor(1));
    EXPECT_FALSE(timer.Enabled());
    timer.Start(); // and it can be started again
    ASSERT_TRUE(log.WaitFor(2));
}

} // namespace
