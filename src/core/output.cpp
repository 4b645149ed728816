#include "core/output.h"

#include "core/frame_timer.h"
#include "core/global.h"
#include "device/D2XXUnit.h"

#include <chrono>
#include <condition_variable>

namespace {

constexpr uint8_t ProStart = 0x7E;
constexpr uint8_t ProEnd = 0xE7;
constexpr uint8_t ProSendLabel = 0x06;
constexpr uint8_t ProClosingLabel = 0x05;

std::mutex g_dueMutex;
// A plain condition variable: it is notified after the mutex is released, so
// a woken output thread does not block on the mutex a second time.
std::condition_variable g_dueChanged;

void SleepOneMs() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

void PutProHeader(uint8_t label, int length)
{
    DeviceBuffer[0] = ProStart;
    DeviceBuffer[1] = label;
    DeviceBuffer[2] = static_cast<uint8_t>(length & 0xFF);
    DeviceBuffer[3] = static_cast<uint8_t>(length >> 8);
}

void WriteProEnd()
{
    DeviceBuffer[0] = ProEnd;
    WriteDeviceBuffer(1);
}

// Reports the first failure of a streak only; a frame without failure, or a
// new open, ends the streak. The reports go on without waiting for anyone.
class StreakReports final : public DeviceReportFilter {
public:
    void BeginFrame()
    {
        uint32_t generation = OpenGeneration.load(std::memory_order_relaxed);
        if (generation != generation_) {
            generation_ = generation;
            inStreak_ = false;
        }
        failedThisFrame_ = false;
    }
    void EndFrame()
    {
        if (!failedThisFrame_)
            inStreak_ = false;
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
    uint32_t generation_ = 0;
    bool inStreak_ = false;
    bool failedThisFrame_ = false;
};

} // namespace

std::mutex &DeviceLock()
{
    static std::mutex lock;
    return lock;
}

void MarkFrameDue()
{
    {
        std::lock_guard lock(g_dueMutex);
        FrameDue = true;
    }
    g_dueChanged.notify_one();
}

void FrameTimerTick(FrameTimer &timer)
{
    const int delay = FrameDelay;
    if (timer.Interval() != delay) {
        timer.Stop();
        timer.SetInterval(delay);
        timer.Start();
    }
    MarkFrameDue();
}

void SendOpenFrame()
{
    // Levels are taken before the break: the frame carries this moment.
    OutputFrame.CopyTo(DeviceBuffer);
    SetDeviceBreakOn();
    SleepOneMs();
    SetDeviceBreakOff();
    SleepOneMs();
    WriteDeviceBuffer(static_cast<uint32_t>(FrameLength()));
}

void SendProMessage()
{
    const int length = FrameLength();
    PutProHeader(ProSendLabel, length);
    WriteDeviceBuffer(4);
    OutputFrame.CopyTo(DeviceBuffer);
    WriteDeviceBuffer(static_cast<uint32_t>(length));
    WriteProEnd();
}

void SendProClosingMessage()
{
    PutProHeader(ProClosingLabel, 0);
    WriteDeviceBuffer(4);
    WriteProEnd();
}

void SendFrame()
{
    switch (InterfaceType.load()) {
    case itDMXOpen:
        SendOpenFrame();
        break;
    case itDMXPro:
        SendProMessage();
        break;
    default:
        break;
    }
}

TSendFrame::TSendFrame()
{
    thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

TSendFrame::~TSendFrame()
{
    thread_.request_stop();
    thread_.join();
}

void TSendFrame::Execute(std::stop_token stop)
{
    StreakReports reports;
    std::stop_callback wake(stop, [] {
        std::lock_guard lock(g_dueMutex);
        g_dueChanged.notify_all();
    });
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(g_dueMutex);
            g_dueChanged.wait(lock, [&] { return FrameDue.load() || stop.stop_requested(); });
        }
        if (stop.stop_requested())
            break; // asked to end
        if (!FrameDue.exchange(false))
            continue;
        std::lock_guard device(DeviceLock());
        // A frame due before a close is never written after it.
        if (!PortOpen)
            continue;
        reports.BeginFrame();
        SendFrame();
        reports.EndFrame();
        framesSent_.fetch_add(1, std::memory_order_relaxed);
    }
}
