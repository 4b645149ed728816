// SPDX-License-Identifier: Apache-2.0
#include "core/deadline_sleeper.h"

#include <cerrno>
#include <cstring>

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

#ifdef _WIN32

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
// Supplies the flag when the headers in use do not define it, so the high-resolution request still
// compiles.
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// A high-resolution waitable timer (Windows 10 1803 and later; an ordinary
// one elsewhere) and an event that Wake() sets.
struct DeadlineSleeper::Impl {
    HANDLE timer = nullptr;
    // Manual-reset event: once Wake sets it, it stays signalled, and every later SleepUntil
    // returns false at once.
    HANDLE woken = nullptr;
};

DeadlineSleeper::DeadlineSleeper() : impl_(std::make_unique<Impl>())
{
    impl_->timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    // If the high-resolution flag is refused, an ordinary timer is made; if that fails too, timer
    // stays null and SleepUntil falls back to Sleep(1).
    if (!impl_->timer)
        impl_->timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    impl_->woken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

DeadlineSleeper::~DeadlineSleeper()
{
    if (impl_->timer)
        CloseHandle(impl_->timer);
    if (impl_->woken)
        CloseHandle(impl_->woken);
}

bool DeadlineSleeper::SleepUntil(std::chrono::steady_clock::time_point deadline)
{
    // Each pass checks the wake event, then measures the time left, and arms the timer for only
    // that remainder, so a wait that ends early is simply repeated.
    for (;;) {
        if (WaitForSingleObject(impl_->woken, 0) == WAIT_OBJECT_0)
            return false;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return true;
        // Relative due time, in 100 ns units, negative.
        LARGE_INTEGER due;
        // Example: 2.5 ms left is 2,500,000 ns, so due is -25000; under 100 ns left would round to
        // 0, so max keeps at least one unit.
        due.QuadPart = -std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100);
        if (!impl_->timer || !SetWaitableTimer(impl_->timer, &due, 0, nullptr, nullptr, FALSE)) {
            Sleep(1); // no timer: coarse, but never a busy wait
            continue;
        }
        HANDLE handles[2] = {impl_->woken, impl_->timer};
        // The event is listed first, so when both are signalled the result names the wake; a timer
        // signal loops back to recheck the clock.
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0)
            return false;
    }
}

void DeadlineSleeper::Wake()
{
    SetEvent(impl_->woken);
}

PriorityResult RaiseOutputThreadPriority()
{
    // On refusal, GetLastError is read right away, before another call can replace the error.
    if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL))
        return {true, "output thread at time-critical priority"};
    return {false, "output thread at normal priority: time-critical priority refused (error " +
                       std::to_string(GetLastError()) + ")"};
}

#else

// A condition variable waits on the monotonic clock with the precision of
// a sleep, and a wake ends it at once.
struct DeadlineSleeper::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    // Set by Wake and never cleared, so each later SleepUntil ends at once.
    bool woken = false;
};

DeadlineSleeper::DeadlineSleeper() : impl_(std::make_unique<Impl>()) {}

DeadlineSleeper::~DeadlineSleeper() = default;

bool DeadlineSleeper::SleepUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(impl_->mutex);
    // The predicate is checked before waiting and after each wakeup, so an earlier Wake returns at
    // once and spurious wakeups wait again; wait_until returns the predicate, true when woken, and
    // it is negated.
    return !impl_->changed.wait_until(lock, deadline, [this] { return impl_->woken; });
}

void DeadlineSleeper::Wake()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->woken = true;
    }
    // Notified after the mutex is released, so the woken thread does not block on it again.
    impl_->changed.notify_all();
}

PriorityResult RaiseOutputThreadPriority()
{
#ifdef __linux__
    // The default slack of 50 us would stretch every 1 ms sleep.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    sched_param param{};
    // One step above the minimum of the real-time range: above every normal thread, yet near the
    // bottom of the FIFO priorities.
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
    // pthread_setschedparam returns its error number instead of setting errno, so strerror is
    // given that return value.
    const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (error == 0)
        return {true, "output thread at real-time priority (SCHED_FIFO " +
                          std::to_string(param.sched_priority) + ")"};
    return {false, std::string("output thread at normal priority: real-time priority refused (") +
                       std::strerror(error) + ")"};
}

#endif
