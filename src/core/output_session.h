// One output from open to close: the open (by serial, or by description when
// the serial is empty), the line set-up of its kind, the output thread that
// paces and writes the frames, the closing message and the close. The
// window, the sender, the benchmarks and the tests all drive outputs through
// it, so the order of these steps is written once.
#pragma once

#include "core/adapter_connection.h"
#include "device/ftdi_driver.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class DeadlineSleeper;

class OutputSession {
public:
    struct Options {
        // The window sends its first frame one interval after the open; the
        // sender at once.
        bool firstFrameAtOnce = false;
    };

    OutputSession();
    explicit OutputSession(Options options);
    ~OutputSession(); // closes an open output
    OutputSession(const OutputSession &) = delete;
    OutputSession &operator=(const OutputSession &) = delete;

    // Opens the adapter, sets its line up for `kind` and starts sending the
    // live frame every FrameDelay ms. A failed open changes nothing and
    // hands back the driver's status (already reported). Controlling thread
    // (the user-interface thread in the program), as Close.
    FT_STATUS Open(const AdapterRow &adapter, uint8_t kind);
    // Once it returns no frame begins; a "DMX Pro" then gets its closing
    // message, and the adapter is closed. Nothing happens when closed.
    void Close();
    // Only the first half of a close: once it returns no frame begins, and
    // the adapter stays open until Close().
    void StopFrames();

    bool IsOpen() const { return open_; }
    uint8_t Kind() const { return kind_; }
    const AdapterRow &Adapter() const { return adapter_; }

    // Counters of the current or last open; any thread.
    uint64_t FramesSent() const { return framesSent_.load(std::memory_order_relaxed); }
    uint64_t FramesFailed() const { return framesFailed_.load(std::memory_order_relaxed); }
    // Deadlines skipped after a stall of more than half an interval.
    uint64_t FramesSkipped() const { return framesSkipped_.load(std::memory_order_relaxed); }
    // A streak of failed frames is in progress.
    bool Failing() const { return failing_.load(std::memory_order_relaxed); }
    // Slots of the last frame as sent, start code included.
    int LastSlots() const { return lastSlots_.load(std::memory_order_relaxed); }
    // "DMX Open": break and mark-after-break of the last frame as executed,
    // measured around the driver calls, in microseconds.
    int BreakMicros() const { return breakMicros_.load(std::memory_order_relaxed); }
    int MarkMicros() const { return markMicros_.load(std::memory_order_relaxed); }
    // What the output thread was granted: "real-time priority ..." or why
    // not; empty until the thread has asked.
    std::string PriorityText() const;

private:
    void Run(std::stop_token stop);
    void ResetCounters();
    void CountFrame(bool failed);

    Options options_;
    AdapterRow adapter_;
    uint8_t kind_ = 0;
    bool open_ = false;

    std::atomic<uint64_t> framesSent_{0};
    std::atomic<uint64_t> framesFailed_{0};
    std::atomic<uint64_t> framesSkipped_{0};
    std::atomic<bool> failing_{false};
    std::atomic<int> lastSlots_{0};
    std::atomic<int> breakMicros_{0};
    std::atomic<int> markMicros_{0};

    mutable std::mutex priorityMutex_;
    std::string priorityText_;

    std::unique_ptr<DeadlineSleeper> sleeper_;
    std::jthread thread_;
};
