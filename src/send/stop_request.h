// SPDX-License-Identifier: Apache-2.0
// A one-way stop request that a signal handler may raise: an atomic flag and
// a self-pipe whose read end becomes readable (Windows: an event that is
// set), so waiting threads wake at once without polling.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>

class StopRequest {
public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest &) = delete;
    StopRequest &operator=(const StopRequest &) = delete;

    // False when the pipe (the event) could not be made; then nothing can
    // wait on it.
#ifdef _WIN32
    bool Valid() const
    {
        return event_ != nullptr;
    }
#else
    bool Valid() const
    {
        return readFd_ >= 0;
    }
#endif

    // Async-signal-safe; any thread. Later requests change nothing.
    void Request() const noexcept;
    bool Requested() const noexcept
    {
        return requested_.load(std::memory_order_acquire);
    }

    // Waits until a stop is requested or the deadline (none: forever) has
    // passed; true when a stop was requested. Any thread.
    bool WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline) const;

#ifndef _WIN32
    // Readable once a stop has been requested (never drained); for poll().
    int ReadFd() const
    {
        return readFd_;
    }
#endif

private:
    mutable std::atomic<bool> requested_{false}; // a request changes nothing else of it
#ifdef _WIN32
    void *event_ = nullptr; // manual-reset event
#else
    int readFd_ = -1;
    int writeFd_ = -1;
#endif
};

// While it lives, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 and
// SIGALRM request the given stop, and SIGPIPE is ignored; a second of those
// signals after the first ends the process as usual. Restores the previous
// handlers when it ends. One at a time per process.
// On Windows the console's Ctrl+C and Ctrl+Break do the same; its close,
// logoff and shutdown events request the stop and hold the process (which
// Windows ends when the handler returns) until this object ends, that is
// until the run has closed the adapter, or at most ConsoleCloseWaitMs.
class StopSignals {
public:
    explicit StopSignals(StopRequest &stop);
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    bool Installed() const { return installed_; }

private:
    bool installed_ = false;
};

#ifdef _WIN32
// Windows gives a console program 5 s after a close event.
inline constexpr unsigned long ConsoleCloseWaitMs = 4000;
// What the console control handler does with one event; true when it took
// care of it. Called by the system on a thread of its own; open for tests.
bool HandleConsoleControl(unsigned long event);
#endif
