#include "core/output_session.h"

#include "core/deadline_sleeper.h"
#include "core/frame_pacer.h"
#include "core/global.h"
#include "core/output.h"
#include "device/D2XXUnit.h"

namespace {

using Clock = std::chrono::steady_clock;

int Micros(Clock::duration d)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

// Reports the first failure of a streak only; a frame without failure ends
// the streak, and each open starts with none. The reports go on without
// waiting for anyone.
class StreakReports final : public DeviceReportFilter {
public:
    void BeginFrame() { failedThisFrame_ = false; }
    // True when the frame had a failure.
    bool EndFrame()
    {
        if (!failedThisFrame_)
            inStreak_ = false;
        return failedThisFrame_;
    }
    void Report(std::string_view label, FT_STATUS status) override
    {
        failedThisFrame_ = true;
        if (inStreak_)
            return;
        inStreak_ = true;
        Forward(label, status);
    }

private:
    bool inStreak_ = false;
    bool failedThisFrame_ = false;
};

} // namespace

OutputSession::OutputSession() : OutputSession(Options{}) {}

OutputSession::OutputSession(Options options) : options_(options) {}

OutputSession::~OutputSession() { Close(); }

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
    PortOpen = true;
    BeginOutputTiming();
    sleeper_ = std::make_unique<DeadlineSleeper>();
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    return status;
}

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

void OutputSession::Close()
{
    if (!open_)
        return;
    StopFrames();
    PortOpen = false;
    CloseAdapter(kind_);
    EndOutputTiming();
    open_ = false;
    failing_ = false;
}

std::string OutputSession::PriorityText() const
{
    std::lock_guard lock(priorityMutex_);
    return priorityText_;
}

void OutputSession::ResetCounters()
{
    framesSent_ = 0;
    framesFailed_ = 0;
    framesSkipped_ = 0;
    failing_ = false;
    lastSlots_ = 0;
    breakMicros_ = 0;
    markMicros_ = 0;
}

void OutputSession::CountFrame(bool failed)
{
    (failed ? framesFailed_ : framesSent_).fetch_add(1, std::memory_order_relaxed);
    failing_.store(failed, std::memory_order_relaxed);
}

void OutputSession::Run(std::stop_token stop)
{
    {
        PriorityResult priority = RaiseOutputThreadPriority();
        std::lock_guard lock(priorityMutex_);
        priorityText_ = std::move(priority.text);
    }
    StreakReports reports;
    FramePacer pacer;
    pacer.Start(Clock::now(), FrameDelay, options_.firstFrameAtOnce);
    while (sleeper_->SleepUntil(pacer.NextStart()) && !stop.stop_requested()) {
        if (!pacer.Take(Clock::now(), FrameDelay)) {
            framesSkipped_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        std::lock_guard device(DeviceLock());
        reports.BeginFrame();
        const FrameTrace trace = SendFrame(kind_);
        CountFrame(reports.EndFrame());
        lastSlots_.store(trace.slotCount, std::memory_order_relaxed);
        if (kind_ == itDMXOpen) {
            // The next break may not cut this frame's last slots.
            pacer.FrameWritten(trace.dataStart, trace.slotCount);
            breakMicros_.store(Micros(trace.breakTime), std::memory_order_relaxed);
            markMicros_.store(Micros(trace.markTime), std::memory_order_relaxed);
        }
    }
}
