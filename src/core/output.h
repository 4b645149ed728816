// The output path: the frame tick, the output thread that sends the live
// frame in the framing of the selected adapter kind, and the closing message.
#pragma once

#include <condition_variable>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class FrameTimer;

// One lock keeps a frame in progress, the closing message and the close
// apart. Nobody waits for the operator while holding it.
std::mutex &DeviceLock();

// Marks a frame as due and wakes the output thread; any thread.
void MarkFrameDue();

// The frame timer's tick: re-arms the timer when FrameDelay changed, then
// marks a frame as due. Runs on the timer's worker thread.
void FrameTimerTick(FrameTimer &timer);

// Frame bytes, written through the driver layer. Caller holds DeviceLock().
void SendOpenFrame();
void SendProMessage();
void SendProClosingMessage();
// Sends one frame by InterfaceType (nothing for an unknown kind).
void SendFrame();

// Bumped by every successful open; lets the output thread tell a new open
// from the streak of failures of the previous one.
inline std::atomic<uint32_t> OpenGeneration{0};

// The output thread. Created running; its destructor asks the loop to end
// and waits for it. A frame that has begun is always completed.
class TSendFrame {
public:
    TSendFrame();
    ~TSendFrame();
    TSendFrame(const TSendFrame &) = delete;
    TSendFrame &operator=(const TSendFrame &) = delete;

    // Frames sent since creation; any thread.
    uint64_t FramesSent() const { return framesSent_.load(std::memory_order_relaxed); }

private:
    void Execute(std::stop_token stop);

    std::atomic<uint64_t> framesSent_{0};
    std::jthread thread_;
};
