// SPDX-License-Identifier: Apache-2.0
// The stop request and the console's stop events on Windows.
#include "send/stop_request.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mutex>

namespace {

// The handler runs on a thread the system starts for each event; the lock
// keeps it from using a stop request that StopSignals has let go of.
std::mutex g_targetMutex;
StopRequest *g_target = nullptr; // under g_targetMutex
// Set once the StopSignals ends: the run is over, the adapter closed.
HANDLE g_runOver = CreateEventW(nullptr, TRUE, FALSE, nullptr);

BOOL WINAPI OnConsoleControl(DWORD event)
{
    return HandleConsoleControl(event) ? TRUE : FALSE;
}

} // namespace

StopRequest::StopRequest() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

StopRequest::~StopRequest()
{
    if (event_)
        CloseHandle(event_);
}

void StopRequest::Request() const noexcept
{
    if (requested_.exchange(true, std::memory_order_acq_rel))
        return;
    if (event_)
        SetEvent(event_);
}

bool StopRequest::WaitUntil(std::optional<std::chrono::steady_clock::time_point> deadline) const
{
    using namespace std::chrono;
    while (!Requested()) {
        DWORD timeoutMs = INFINITE;
        if (deadline) {
            const auto left = ceil<milliseconds>(*deadline - steady_clock::now()).count();
            if (left <= 0)
                return false;
            timeoutMs = left >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left);
        }
        if (!event_ || WaitForSingleObject(event_, timeoutMs) == WAIT_FAILED)
            return Requested(); // cannot wait; an invalid event was refused before
    }
    return true;
}

bool HandleConsoleControl(unsigned long event)
{
    {
        std::lock_guard lock(g_targetMutex);
        if (!g_target)
            return false;
        switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (g_target->Requested())
                return false; // a second one ends the process as usual
            g_target->Request();
            return true;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            g_target->Request();
            break;
        default:
            return false;
        }
    }
    // Windows ends the process when this returns: first the run closes the
    // adapter ("DMX Pro": after its closing message).
    WaitForSingleObject(g_runOver, ConsoleCloseWaitMs);
    return true;
}

StopSignals::StopSignals(StopRequest &stop)
{
    {
        std::lock_guard lock(g_targetMutex);
        g_target = &stop;
    }
    installed_ =
        g_runOver && ResetEvent(g_runOver) && SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    {
        std::lock_guard lock(g_targetMutex);
        g_target = nullptr;
    }
    if (g_runOver)
        SetEvent(g_runOver);
}
