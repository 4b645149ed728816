// A one-way stop request that a signal handler may raise: an atomic flag and
// a self-pipe whose read end becomes readable, so waiting threads wake at
// once without polling.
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

    // False when the pipe could not be made; then nothing can wait on it.
    bool Valid() const { return readFd_ >= 0; }

    // Async-signal-safe; any thread. Later requests change nothing.
    void Request() const noexcept;
    bool Requested() const noexcept { return requested_.load(std::memory_order_acquire); }

    // Waits until a stop is requested or the deadline (none: forever) has
    // passed; true when a stop was requested. Any thread.
    bool WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline) const;

    // Readable once a stop has been requested (never drained); for poll().
    int ReadFd() const { return readFd_; }

private:
    mutable std::atomic<bool> requested_{false}; // a request changes nothing else of it
    int readFd_ = -1;
    int writeFd_ = -1;
};

// While it lives, SIGINT and SIGTERM request the given stop; a second
// signal after the first ends the process as usual. Restores the previous
// handlers when it ends. One at a time per process.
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
