// SPDX-License-Identifier: Apache-2.0
// Sleeps of the output thread: to an absolute deadline that another thread
// may cut short, and the thread's own priority.
#pragma once

#include <chrono>
#include <memory>
#include <string>

class DeadlineSleeper {
public:
    DeadlineSleeper();
    ~DeadlineSleeper();
    DeadlineSleeper(const DeadlineSleeper &) = delete;
    DeadlineSleeper &operator=(const DeadlineSleeper &) = delete;

    // Sleeps until `deadline`; false at once, or as soon as Wake() is
    // called, once woken. Sleeping thread only.
    bool SleepUntil(std::chrono::steady_clock::time_point deadline);
    // Ends the sleep in progress and every later one; any thread.
    void Wake();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Asks for real-time (Linux, macOS) or time-critical (Windows) priority for
// the calling thread and the finest timer slack. Returns what was granted
// or why not, for the debug log; a refusal leaves normal priority.
struct PriorityResult {
    bool granted = false;
    std::string text;
};
PriorityResult RaiseOutputThreadPriority();
