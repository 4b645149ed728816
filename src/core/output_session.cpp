// SPDX-License-Identifier: Apache-2.0
#include "core/output_session.h"

#include "core/deadline_sleeper.h"
#include "core/frame_pacer.h"
#include "core/global.h"
#include "core/network_output.h"
#include "core/output.h"
#include "device/D2XXUnit.h"

namespace {

using Clock = std::chrono::steady_clock;

// Truncates to whole microseconds for the break and mark counters.
int Micros(Clock::duration d)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

// Reports the first failure of a streak only; a frame without failure ends
// the streak, and each open starts with none. The reports go on without
// waiting for anyone.
class StreakReports final : public DeviceReportFilter {
public:
    StreakReports(std::atomic<const char *> &label, std::atomic<uint32_t> &status)
        : label_(label), status_(status)
    {
    }
    // Clears only the per-frame flags. inStreak_ survives, so a streak runs across frames until
    // EndFrame sees a clean one.
    void BeginFrame()
    {
        failedThisFrame_ = false;
        streakBegan_ = false;
    }
    // The frame just ended began a streak (and was reported).
    bool StreakBegan() const { return streakBegan_; }
    // True when the frame had a failure.
    bool EndFrame()
    {
        // Only a frame without failure ends the streak; each failing frame keeps the reports
        // quiet.
        if (!failedThisFrame_)
            inStreak_ = false;
        return failedThisFrame_;
    }
    // Every failure marks the frame, but only the first of a streak is stored for LastFailureText
    // and passed on. For example, failures in frames 1, 2 and 3, a clean frame 4 and a failure in
    // frame 5 give two reports, for frames 1 and 5.
    void Report(std::string_view label, FT_STATUS status) override
    {
        failedThisFrame_ = true;
        if (inStreak_)
            return;
        inStreak_ = true;
        streakBegan_ = true;
        status_.store(status, std::memory_order_relaxed);
        // Only the pointer is kept, which relies on the label being one of the driver layer's
        // string literals.
        label_.store(label.data(), std::memory_order_relaxed);
        Forward(label, status);
    }

private:
    std::atomic<const char *> &label_;
    std::atomic<uint32_t> &status_;
    bool inStreak_ = false;
    bool failedThisFrame_ = false;
    bool streakBegan_ = false;
};

// Around the steps that deal with a lost adapter: its failures were reported
// when the streak began, and looking for it fails until it is back.
class LostAdapterReports final : public DeviceReportFilter {
public:
    void Report(std::string_view, FT_STATUS) override {}
};

} // namespace

OutputSession::OutputSession() : OutputSession(Options{}) {}

OutputSession::OutputSession(Options options) : options_(options) {}

OutputSession::~OutputSession()
{
    Close();
}

// The line is set up and the counters cleared before the thread starts. The first frame therefore
// goes out on a configured line with fresh counts.
FT_STATUS OutputSession::Open(const AdapterRow &adapter, uint8_t kind)
{
    if (open_)
        Close();
    const FT_STATUS status = OpenAdapter(adapter);
    if (status != ftd::Ok)
        return status;
    adapter_ = adapter;
    kind_ = kind;
    open_ = true;
    ConfigureLine(StopBitsFor(kind));
    ResetCounters();
    StartThread();
    return status;
}

// The network output is opened before the current output is closed. A failed open returns its text
// with the running output untouched.
std::string OutputSession::OpenNetwork(const NetworkTarget &target)
{
    auto network = std::make_unique<NetworkOutput>();
    std::string error = network->Open(target);
    if (!error.empty())
        return error;
    if (open_)
        Close();
    network_ = std::move(network);
    // The row only carries the network's description for display; its other fields stay empty or
    // zero.
    adapter_ = AdapterRow{network_->Description(), {}, false, 0};
    kind_ = target.kind;
    open_ = true;
    ResetCounters();
    StartThread();
    return {};
}

// The sleeper must exist before the thread runs, since Run sleeps on it at once. StopFrames
// destroys it after the join.
void OutputSession::StartThread()
{
    PortOpen = true;
    BeginOutputTiming();
    sleeper_ = std::make_unique<DeadlineSleeper>();
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

// Wake cuts short a pacing sleep or a lost-adapter wait, so the stop is seen at once. The join
// then waits out a frame in progress.
void OutputSession::StopFrames()
{
    if (!thread_.joinable())
        return;
    // The output thread ends after the frame it may be writing.
    thread_.request_stop();
    sleeper_->Wake();
    thread_.join();
    sleeper_.reset();
}

// Frames stop first, so no closing step interleaves with a frame. The network's closing packets
// are sent under DeviceLock.
void OutputSession::Close()
{
    if (!open_)
        return;
    StopFrames();
    PortOpen = false;
    if (network_) {
        std::lock_guard device(DeviceLock());
        network_->SendClosing();
        network_.reset();
    } else if (!lost_) { // a lost adapter's handle is closed already, and nothing more goes to it
        if (failing_) {
            // A streak is under way and was reported: the closing steps of
            // an adapter that does not answer say nothing more.
            LostAdapterReports quiet;
            CloseAdapter(kind_);
        } else {
            CloseAdapter(kind_);
        }
    }
    EndOutputTiming();
    open_ = false;
    failing_ = false;
    lost_ = false;
}

// open_ is checked first, so Lost and Failing appear only while open, and Lost wins over Failing.
OutputState OutputSession::State() const
{
    if (!open_)
        return OutputState::Closed;
    if (lost_.load(std::memory_order_relaxed))
        return OutputState::Lost;
    return failing_.load(std::memory_order_relaxed) ? OutputState::Failing : OutputState::Sending;
}

std::string OutputSession::PriorityText() const
{
    std::lock_guard lock(priorityMutex_);
    return priorityText_;
}

// A network failure text, when set, takes precedence over the driver's label and status.
std::string OutputSession::LastFailureText() const
{
    {
        std::lock_guard lock(priorityMutex_);
        if (!networkFailure_.empty())
            return networkFailure_;
    }
    const char *label = lastFailureLabel_.load(std::memory_order_relaxed);
    return label ? DeviceErrorText(label, lastFailureStatus_.load(std::memory_order_relaxed))
                 : std::string();
}

void OutputSession::ResetCounters()
{
    framesSent_ = 0;
    framesFailed_ = 0;
    framesSkipped_ = 0;
    failing_ = false;
    lost_ = false;
    reopens_ = 0;
    lastSlots_ = 0;
    {
        std::lock_guard lock(priorityMutex_);
        networkFailure_.clear();
    }
    breakMicros_ = 0;
    markMicros_ = 0;
}

// Only the last frame decides failing_, so one clean frame clears it.
void OutputSession::CountFrame(bool failed)
{
    (failed ? framesFailed_ : framesSent_).fetch_add(1, std::memory_order_relaxed);
    failing_.store(failed, std::memory_order_relaxed);
}

// Each pass waits out a lost adapter, sleeps to the pacer's next start and counts a deadline it
// cannot take as skipped. Otherwise it sends one frame under DeviceLock and counts it.
void OutputSession::Run(std::stop_token stop)
{
    {
        // The priority is raised from the output thread itself. Its text is stored under
        // priorityMutex_ for PriorityText.
        PriorityResult priority = RaiseOutputThreadPriority();
        std::lock_guard lock(priorityMutex_);
        priorityText_ = std::move(priority.text);
    }
    StreakReports reports(lastFailureLabel_, lastFailureStatus_);
    FramePacer pacer;
    pacer.Start(Clock::now(), FrameDelay, options_.firstFrameAtOnce);
    int failedInRow = 0;
    bool networkStreak = false;
    while (!stop.stop_requested()) {
        if (lost_.load(std::memory_order_relaxed)) {
            if (!AwaitAdapter(stop))
                break;
            // After a reopen, pacing restarts from the moment the adapter is back, and the run of
            // failures starts again at zero.
            pacer.Start(Clock::now(), FrameDelay);
            failedInRow = 0;
            continue;
        }
        // A false from SleepUntil ends the thread, as does a stop requested during the sleep.
        if (!sleeper_->SleepUntil(pacer.NextStart()) || stop.stop_requested())
            break;
        if (!pacer.Take(Clock::now(), FrameDelay)) {
            framesSkipped_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        bool failed = false;
        bool streakBegan = false;
        if (network_) {
            std::error_code error;
            FrameTrace trace;
            {
                std::lock_guard device(DeviceLock());
                trace = network_->SendFrame(Clock::now(), error);
            }
            failed = static_cast<bool>(error);
            // networkStreak does for the socket what StreakReports does for adapters: only the
            // first failed frame after a success reports, with the socket error's message.
            streakBegan = failed && !networkStreak;
            networkStreak = failed;
            lastSlots_.store(trace.slotCount, std::memory_order_relaxed);
            if (streakBegan) {
                std::string text = "send - " + error.message();
                {
                    std::lock_guard lock(priorityMutex_);
                    networkFailure_ = text;
                }
                ReportOutputText(text);
            }
            CountFrame(failed);
            if (streakBegan && options_.onFailureStreak)
                options_.onFailureStreak();
            // A network output is never dropped as lost; it just goes on to the next frame.
            continue;
        }
        {
            std::lock_guard device(DeviceLock());
            reports.BeginFrame();
            const FrameTrace trace = SendFrame(kind_);
            failed = reports.EndFrame();
            streakBegan = reports.StreakBegan();
            lastSlots_.store(trace.slotCount, std::memory_order_relaxed);
            if (kind_ == itDMXOpen) {
                // The next break may not cut this frame's last slots.
                pacer.FrameWritten(trace.dataStart, trace.slotCount);
                breakMicros_.store(Micros(trace.breakTime), std::memory_order_relaxed);
                markMicros_.store(Micros(trace.markTime), std::memory_order_relaxed);
            }
        }
        CountFrame(failed);
        if (streakBegan && options_.onFailureStreak)
            options_.onFailureStreak();
        // For example, with LostAfterFailedFrames at 3 and reopening on, the third failed frame in
        // a row drops the adapter; a clean frame resets the count to 0. With reopening off, the
        // adapter is sent to as it is.
        failedInRow = failed ? failedInRow + 1 : 0;
        if (failedInRow >= LostAfterFailedFrames && ReopenAfterUnplug())
            DropLostAdapter();
    }
}

// lost_ is set only after the device is closed and the lock released. The next pass of Run then
// goes to AwaitAdapter.
void OutputSession::DropLostAdapter()
{
    {
        LostAdapterReports quiet;
        std::lock_guard device(DeviceLock());
        CloseDevice(); // no closing message: nothing more is written to it
    }
    lost_.store(true, std::memory_order_relaxed);
}

// Every LookForLostEvery it scans the adapters of the kind under DeviceLock, and only a row
// matching the original adapter is opened. A failed open ends that look and waits for the next
// one.
bool OutputSession::AwaitAdapter(std::stop_token stop)
{
    while (sleeper_->SleepUntil(Clock::now() + LookForLostEvery) && !stop.stop_requested()) {
        LostAdapterReports quiet;
        std::lock_guard device(DeviceLock());
        for (const AdapterRow &row : ScanAdapters(kind_)) {
            if (!SameAdapter(row, adapter_))
                continue;
            if (OpenAdapterLocked(row) != ftd::Ok)
                break;
            // The reopened adapter gets the same line set-up as the first open before the flags
            // clear.
            ConfigureLine(StopBitsFor(kind_));
            reopens_.fetch_add(1, std::memory_order_relaxed);
            failing_.store(false, std::memory_order_relaxed);
            lost_.store(false, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}
