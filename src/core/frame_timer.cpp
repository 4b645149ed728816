#include "core/frame_timer.h"

#include <chrono>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;
}

FrameTimer::FrameTimer()
{
    worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

FrameTimer::~FrameTimer()
{
    Stop();
    worker_.request_stop();
    worker_.join();
}

void FrameTimer::SetHandler(Handler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void FrameTimer::SetInterval(int ms)
{
    std::lock_guard lock(mutex_);
    intervalMs_ = ms > 0 ? ms : 1;
}

int FrameTimer::Interval() const
{
    std::lock_guard lock(mutex_);
    return intervalMs_;
}

bool FrameTimer::Enabled() const
{
    std::lock_guard lock(mutex_);
    return enabled_;
}

uint64_t FrameTimer::TickCount() const
{
    std::lock_guard lock(mutex_);
    return ticks_;
}

void FrameTimer::Start()
{
    {
        std::lock_guard lock(mutex_);
        enabled_ = true;
        ++generation_;
    }
    changed_.notify_all();
}

void FrameTimer::Stop()
{
    std::unique_lock lock(mutex_);
    enabled_ = false;
    ++generation_;
    changed_.notify_all();
    if (std::this_thread::get_id() != workerId_)
        changed_.wait(lock, [this] { return !inTick_; });
}

void FrameTimer::Run(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    workerId_ = std::this_thread::get_id();
    // Every start bumps the generation from 0, so a start made before this
    // thread got here still arms a full first interval.
    uint64_t armedGeneration = 0;
    Clock::time_point deadline{};
    while (!stop.stop_requested()) {
        if (!enabled_) {
            changed_.wait(lock, stop, [this] { return enabled_; });
            continue;
        }
        if (generation_ != armedGeneration) {
            // Freshly started or restarted: the first tick is one interval away.
            armedGeneration = generation_;
            deadline = Clock::now() + std::chrono::milliseconds(intervalMs_);
        }
        const int waitedMs = intervalMs_;
        const uint64_t gen = generation_;
        if (changed_.wait_until(lock, stop, deadline, [&] { return generation_ != gen; }))
            continue; // stopped or restarted while waiting
        if (stop.stop_requested())
            break;

        // Next deadline from this one, not from now, so intervals do not
        // drift; ticks missed while a handler ran are dropped.
        const auto interval = std::chrono::milliseconds(intervalMs_);
        const auto now = Clock::now();
        deadline += interval;
        while (deadline <= now)
            deadline += interval;

        inTick_ = true;
        ++ticks_;
        lock.unlock();
        if (handler_) // set before the first start, never while running
            handler_(waitedMs);
        lock.lock();
        inTick_ = false;
        changed_.notify_all();
    }
}
