// An interval timer whose ticks run on its own worker thread. It waits one
// interval after a start before the first tick, keeps to absolute deadlines
// so intervals do not drift, and lets its handler stop, re-arm and restart it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class FrameTimer {
public:
    // The handler gets the interval the finished wait ran with, in ms.
    using Handler = std::function<void(int waitedMs)>;

    FrameTimer();
    ~FrameTimer();
    FrameTimer(const FrameTimer &) = delete;
    FrameTimer &operator=(const FrameTimer &) = delete;

    // Set before the first start; any thread.
    void SetHandler(Handler handler);

    // Any thread, the handler included. A changed interval applies from the
    // next wait.
    void SetInterval(int ms);
    int Interval() const;
    bool Enabled() const;
    // Starting a running timer restarts its wait.
    void Start();
    // Once a stop from another thread has returned, no tick begins and none
    // is still running. From inside the handler it only prevents the next.
    void Stop();
    void SetEnabled(bool enabled) { enabled ? Start() : Stop(); }
    // Ticks run so far; any thread.
    uint64_t TickCount() const;

private:
    void Run(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    Handler handler_;
    int intervalMs_ = 30;
    bool enabled_ = false;
    bool inTick_ = false;
    uint64_t generation_ = 0; // bumped by every start and stop
    uint64_t ticks_ = 0;
    std::jthread::id workerId_;
    std::jthread worker_;
};
