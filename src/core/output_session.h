// SPDX-License-Identifier: Apache-2.0
// One output from open to close: the open (by serial, or by description when
// the serial is empty), the line set-up of its kind, the output thread that
// paces and writes the frames, the closing message and the close. The
// window, the sender, the benchmarks and the tests all drive outputs through
// it, so the order of these steps is written once.
#pragma once

#include "core/adapter_connection.h"
#include "device/ftdi_driver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class DeadlineSleeper;
class NetworkOutput;
struct NetworkTarget;

enum class OutputState : uint8_t {
    Closed,
    Sending,
    Failing, // a streak of failed frames is in progress
    Lost,    // the adapter stopped answering: closed, waiting for it to come back
};

class OutputSession {
public:
    struct Options {
        // The window sends its first frame one interval after the open; the
        // sender at once.
        bool firstFrameAtOnce = false;
        // Called on the output thread when a streak of failed frames begins,
        // after its report; must not block.
        std::function<void()> onFailureStreak;
    };

    // Frames failed in a row after which the adapter counts as lost.
    static constexpr int LostAfterFailedFrames = 3;
    // How often a lost adapter is looked for.
    static constexpr std::chrono::milliseconds LookForLostEvery{250};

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
    // The same for the network kinds (sACN, Art-Net): resolves the target,
    // opens its socket and starts sending. Empty on success; else the
    // operator's text, and nothing changed.
    std::string OpenNetwork(const NetworkTarget &target);
    // Once it returns no frame begins; a "DMX Pro" then gets its closing
    // message (an sACN stream its terminating packets), and the adapter is
    // closed. Nothing happens when closed.
    void Close();
    // Only the first half of a close: once it returns no frame begins, and
    // the adapter stays open until Close().
    void StopFrames();

    bool IsOpen() const { return open_; }
    // On (the default): an adapter that stops answering is closed, looked
    // for and opened again with the same kind and settings when it is back.
    // Off: it is reported once and sent to as it is. Any thread.
    void SetReopenAfterUnplug(bool on) { reopen_.store(on, std::memory_order_relaxed); }
    bool ReopenAfterUnplug() const { return reopen_.load(std::memory_order_relaxed); }
    OutputState State() const;
    uint8_t Kind() const { return kind_; }
    const AdapterRow &Adapter() const { return adapter_; }

    // Counters of the current or last open; any thread.
    uint64_t FramesSent() const { return framesSent_.load(std::memory_order_relaxed); }
    uint64_t FramesFailed() const { return framesFailed_.load(std::memory_order_relaxed); }
    // Times a lost adapter was found and opened again.
    uint64_t Reopens() const { return reopens_.load(std::memory_order_relaxed); }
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
    // The driver's text for the first failure of the last streak ("FT_Write
    // - General IO error...", or the network's); empty before any.
    std::string LastFailureText() const;

private:
    void Run(std::stop_token stop);
    void StartThread();
    void ResetCounters();
    void CountFrame(bool failed);
    void DropLostAdapter();
    // Sleeps and looks until the adapter is back and open again; false when
    // the session ends first.
    bool AwaitAdapter(std::stop_token stop);

    Options options_;
    AdapterRow adapter_;
    uint8_t kind_ = 0;
    bool open_ = false;

    std::atomic<uint64_t> framesSent_{0};
    std::atomic<uint64_t> framesFailed_{0};
    std::atomic<uint64_t> framesSkipped_{0};
    std::atomic<bool> failing_{false};
    std::atomic<bool> lost_{false};
    std::atomic<bool> reopen_{true};
    std::atomic<uint64_t> reopens_{0};
    // Labels are the driver layer's string literals: a pointer is enough.
    std::atomic<const char *> lastFailureLabel_{nullptr};
    std::atomic<uint32_t> lastFailureStatus_{0};
    std::atomic<int> lastSlots_{0};
    std::atomic<int> breakMicros_{0};
    std::atomic<int> markMicros_{0};

    mutable std::mutex priorityMutex_;
    std::string priorityText_;
    std::string networkFailure_; // under priorityMutex_

    std::unique_ptr<NetworkOutput> network_; // open with a network kind

    std::unique_ptr<DeadlineSleeper> sleeper_;
    std::jthread thread_;
};
