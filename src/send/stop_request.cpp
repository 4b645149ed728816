// SPDX-License-Identifier: Apache-2.0
#include "send/stop_request.h"

#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
static_assert(std::atomic<StopRequest *>::is_always_lock_free,
              "the signal handler needs a lock-free pointer");

// The stop that OnStopSignal raises: set by StopSignals before it installs the handlers, and
// cleared only after it has put the previous ones back.
std::atomic<StopRequest *> g_signalTarget{nullptr};
// Every signal that would otherwise end the process with the adapter open.
constexpr int StopSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};
// The handlers that StopSignals replaced, at the same index as in StopSignalNumbers; its
// destructor puts each one back.
struct sigaction g_previous[std::size(StopSignalNumbers)];
struct sigaction g_previousPipe;

// Saves and restores errno because the write in Request may change it under the code the signal
// interrupted; the handler itself does only an atomic load and the call to Request.
extern "C" void OnStopSignal(int)
{
    const int savedErrno = errno;
    if (StopRequest *stop = g_signalTarget.load())
        stop->Request();
    errno = savedErrno;
}

// Non-blocking, so a write from the handler cannot hang; close-on-exec, so child programs do not
// inherit the pipe. False on the first fcntl that fails.
bool SetFlags(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

StopRequest::StopRequest()
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    if (!SetFlags(fds[0]) || !SetFlags(fds[1])) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
}

StopRequest::~StopRequest()
{
    if (readFd_ >= 0)
        close(readFd_);
    if (writeFd_ >= 0)
        close(writeFd_);
}

void StopRequest::Request() const noexcept
{
    // Only the first request writes, so the pipe holds at most one byte and cannot fill.
    if (requested_.exchange(true, std::memory_order_acq_rel))
        return;
    if (writeFd_ >= 0) {
        const char byte = 1;
        // One byte leaves the read end readable for good; nothing to retry.
        [[maybe_unused]] ssize_t n = write(writeFd_, &byte, 1);
    }
}

bool StopRequest::WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline) const
{
    using namespace std::chrono;
    while (!Requested()) {
        int timeoutMs = -1;
        if (deadline) {
            // Rounded up, so a deadline 0.3 ms away waits 1 ms instead of 0, which would spin. A
            // wait longer than INT_MAX ms is cut short, and the loop then waits again.
            auto left = ceil<milliseconds>(*deadline - steady_clock::now()).count();
            if (left <= 0)
                return false;
            timeoutMs = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        pollfd fd{readFd_, POLLIN, 0};
        int ready = poll(&fd, readFd_ >= 0 ? 1 : 0, timeoutMs);
        if (ready < 0 && errno != EINTR)
            return Requested(); // cannot wait; an invalid pipe was refused before
    }
    return true;
}

StopSignals::StopSignals(StopRequest &stop)
{
    g_signalTarget.store(&stop);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // a second signal ends the process
    installed_ = true;
    // installed_ turns false if any sigaction fails; the handlers that did go in stay until the
    // destructor.
    for (size_t i = 0; i < std::size(StopSignalNumbers); ++i)
        if (sigaction(StopSignalNumbers[i], &action, &g_previous[i]) != 0)
            installed_ = false;
    // A reader of standard error that has gone makes a write fail, never
    // ends the run.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGPIPE, &ignore, &g_previousPipe) != 0)
        installed_ = false;
}

// The previous handlers go back first and the target is cleared last, so a signal in between still
// reaches a live stop.
StopSignals::~StopSignals()
{
    for (size_t i = 0; i < std::size(StopSignalNumbers); ++i)
        sigaction(StopSignalNumbers[i], &g_previous[i], nullptr);
    sigaction(SIGPIPE, &g_previousPipe, nullptr);
    g_signalTarget.store(nullptr);
}
