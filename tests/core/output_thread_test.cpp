/*
 * Drives the output thread directly, with no session: the fixture's Open and Close do what the
 * window does. Open opens the adapter, sets up the line, sets PortOpen and starts a FrameTimer
 * whose ticks go through FrameTimerTick. Each test keeps a TSendFrame alive and uses MarkFrameDue
 * to mark frames due. Close reverses the steps, stopping the timer before it clears PortOpen and
 * closes the adapter. Tests install a virtual or recording driver with SetActiveDriver and count
 * the device reports collected under a mutex.
 */
#include "core/adapter_connection.h"
#include "core/frame_timer.h"
#include "core/global.h"
#include "core/output.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "recording_driver.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using namespace std::chrono_literals;

namespace {


// What the window does to start and stop output, without the window.
class Output : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplyDefaultSettings();
        // Each tick of the timer goes through FrameTimerTick, as the window's ticks do.
        timer.SetHandler([this](int) { FrameTimerTick(timer); });
        SetDeviceReportSink([this](const std::string &t) {
            std::lock_guard lock(reportsMutex);
            reports.push_back(t);
        });
    }
    // Close returns at once when PortOpen is false, so TearDown is harmless after a test that
    // closed itself.
    void TearDown() override { Close(); }
    bool Open(const AdapterRow &row, uint8_t kind)
    {
        InterfaceType = kind;
        if (OpenAdapter(row) != ftd::Ok)
            return false;
        // The line is set up with the stop bits of the chosen kind before PortOpen is set and the
        // timer started.
        ConfigureLine(StopBitsFor(kind));
        PortOpen = true;
        timer.SetInterval(FrameDelay);
        timer.Start();
        return true;
    }
    void Close()
    {
        if (!PortOpen)
            return;
        // The timer is stopped first, then PortOpen is cleared, and only then is the adapter
        // closed.
        timer.Stop();
        PortOpen = false;
        CloseAdapter(InterfaceType);
    }
    size_t ReportCount()
    {
        std::lock_guard lock(reportsMutex);
        return reports.size();
    }

    FrameTimer timer;
    std::mutex reportsMutex;
    std::vector<std::string> reports;
};

TEST_F(Output, VirtualAdaptersReceiveTheLiveFrameInBothFramings)
{
    VirtualDriver driver;
    SetActiveDriver(&driver);
    TSendFrame thread;
    OutputFrame.SetStartCode(0x55);
    OutputFrame.Set(1, 10);
    OutputFrame.Set(512, 255);
    for (uint8_t kind : {itDMXOpen, itDMXPro}) {
        VirtualAdapter &adapter = kind == itDMXOpen ? driver.OpenAdapter() : driver.ProAdapter();
        ASSERT_TRUE(Open({adapter.Description(), adapter.Serial()}, kind));
        ASSERT_TRUE(adapter.WaitForFrames(3, 10s));
        Close();
        DecodedFrame f;
        ASSERT_TRUE(adapter.LastFrame(f));
        EXPECT_EQ(f.length, 513);
        EXPECT_EQ(f.data[0], 0x55);
        EXPECT_EQ(f.data[1], 10);
        EXPECT_EQ(f.data[512], 255);
        auto s = adapter.Stats();
        EXPECT_EQ(s.protocolErrors, 0u);
        EXPECT_FALSE(s.writeAfterClose);
        EXPECT_EQ(s.baudRate, 250000u);
        EXPECT_EQ(s.stopBits, kind == itDMXOpen ? 2 : 1);
        EXPECT_EQ(s.closingMessages, kind == itDMXPro ? 1u : 0u);
        if (kind == itDMXOpen) {
            EXPECT_GE(s.minBreakNs, 1'000'000); // the 1 ms sleeps last at least 1 ms
        }
    }
    EXPECT_EQ(ReportCount(), 0u);
}

TEST_F(Output, WithNoAdapterOpenTheDueFlagIsTakenAndNothingWritten)
{
    RecordingDriver driver;
    SetActiveDriver(&driver);
    TSendFrame thread;
    MarkFrameDue();
    // With PortOpen false, the thread still clears the due flag but makes no driver call and
    // counts no frame.
    ASSERT_TRUE(WaitUntil([] { return !FrameDue; }));
    EXPECT_TRUE(driver.Calls().empty());
    EXPECT_EQ(thread.FramesSent(), 0u);
}

TEST_F(Output, TicksWhileAFrameIsHeldUpMergeIntoOneFrame)
{
    RecordingDriver driver;
    SetActiveDriver(&driver);
    PortOpen = true;
    TSendFrame thread;
    {
        std::lock_guard hold(DeviceLock()); // the thread takes the flag, then waits here
        MarkFrameDue();
        ASSERT_TRUE(WaitUntil([] { return !FrameDue; }));
        // Three more ticks while the first frame is held up collapse into one pending flag, so
        // exactly two frames result.
        MarkFrameDue();
        MarkFrameDue();
        MarkFrameDue();
    }
    ASSERT_TRUE(WaitUntil([&] { return thread.FramesSent() == 2; }));
    // A short wait shows that no third frame follows.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(thread.FramesSent(), 2u);
    // PortOpen is cleared before the thread is destroyed.
    PortOpen = false;
}

TEST_F(Output, AFailingAdapterIsReportedOncePerStreak)
{
    RecordingDriver driver;
    SetActiveDriver(&driver);
    TSendFrame thread;
    InterfaceType = itDMXOpen;
    PortOpen = true;
    // Marks one frame at a time and waits for each to be counted. With every call failing, the
    // waits end only if FramesSent counts failing frames too.
    auto frames = [&](uint64_t n) {
        uint64_t target = thread.FramesSent() + n;
        for (uint64_t i = 0; i < n; ++i) {
            MarkFrameDue();
            ASSERT_TRUE(WaitUntil([&] { return thread.FramesSent() >= target - n + i + 1; }));
        }
    };
    driver.FailAtRandom(1.0, 1); // unplugged: every call fails
    frames(5);
    EXPECT_EQ(ReportCount(), 1u);
    EXPECT_EQ(reports[0], "FT_SetBreakOn - General IO error...");
    driver.FailAtRandom(0, 1);
    frames(1); // a good frame ends the streak
    driver.FailAtRandom(1.0, 1);
    frames(3);
    EXPECT_EQ(ReportCount(), 2u);
    // Bumping OpenGeneration counts as a new open, so the next failure is reported although the
    // streak never ended.
    OpenGeneration.fetch_add(1); // a new open starts afresh
    frames(1);
    EXPECT_EQ(ReportCount(), 3u);
    PortOpen = false;
}

// Checks a recorded "DMX Pro" session: frames and closing messages whole,
// nothing between a close and the next open.
void ExpectCleanProSession(const std::vector<RecordedCall> &calls)
{
    bool open = false;
    size_t i = 0;
    auto write = [&](size_t k) { return calls[k].name == "FT_Write" ? calls[k].bytes : std::vector<uint8_t>{}; };
    while (i < calls.size()) {
        const std::string &name = calls[i].name;
        if (name == "FT_OpenEx") {
            open = true;
            ++i;
        } else if (name == "FT_SetBaudRate" || name == "FT_SetDataCharacteristics") {
            ++i;
        } else if (name == "FT_Close") {
            ASSERT_TRUE(open) << "close without open at call " << i;
            open = false;
            ++i;
        } else {
            ASSERT_TRUE(open) << "write after close at call " << i;
            ASSERT_LE(i + 1, calls.size());
            auto header = write(i);
            ASSERT_EQ(header.size(), 4u) << "at call " << i;
            if (header[1] == 0x05) { // closing message, then the close
                ASSERT_LT(i + 2, calls.size());
                EXPECT_EQ(write(i + 1), std::vector<uint8_t>{0xE7});
                EXPECT_EQ(calls[i + 2].name, "FT_Close") << "at call " << i;
                i += 2;
            } else {
                ASSERT_LT(i + 2, calls.size());
                // The payload size is read from header bytes 2 and 3, low byte first.
                EXPECT_EQ(write(i + 1).size(), size_t(header[2] | header[3] << 8));
                EXPECT_EQ(write(i + 2), std::vector<uint8_t>{0xE7}) << "at call " << i;
                i += 3;
            }
        }
    }
}

TEST_F(Output, OpenRunCloseManyTimesWhileLevelsChangeAndTheDriverFails)
{
    RecordingDriver driver;
    SetActiveDriver(&driver);
    driver.FailAtRandom(0.05, 42);
    FrameDelay = 2; // fast ticks for the stress
    TSendFrame thread;
    std::atomic<bool> done{false};
    std::thread levels([&] {
        // A second writer of the frame; in the program this is the UI thread.
        for (uint8_t v = 0; !done; ++v)
            OutputFrame.Set(1 + v % 512, v);
    });
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(Open({"DMX USB PRO", "PRO1"}, itDMXPro));
        uint64_t start = thread.FramesSent();
        ASSERT_TRUE(WaitUntil([&] { return thread.FramesSent() >= start + 2; }));
        if (round % 3 == 0)
            FrameDelay = FrameDelay == 2 ? 3 : 2;
        Close();
    }
    done = true;
    levels.join();
    // A short pause before the checks gives the thread time to make any late driver call.
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(driver.callAfterClose);
    ExpectCleanProSession(driver.Calls());
}

} // namespace
