// SPDX-License-Identifier: Apache-2.0
#include "core/adapter_connection.h"
#include "core/global.h"
#include "core/output_session.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "recording_driver.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace std::chrono_literals;

namespace {

// Reports are collected; the driver is owned here and outlives the session,
// so a failing test still closes through a live driver.
template <typename Driver> class SessionTest : public ::testing::Test {
protected:
    // ApplyDefaultSettings resets the shared settings that earlier tests may have changed.
    // SetActiveDriver routes every adapter call the session makes into this fixture's driver.
    // Reports can arrive from the sending side while the test reads them, so the sink and
    // Reports() both take reportsMutex.
    SessionTest()
    {
        ApplyDefaultSettings();
        SetActiveDriver(&driver);
        SetDeviceReportSink([this](const std::string &t) {
            std::lock_guard lock(reportsMutex);
            reports.push_back(t);
        });
    }
    // The session is closed while the sink still points at this fixture, so a report made during
    // the close lands in the live vector. The sink is emptied afterwards so nothing later calls
    // into a destroyed fixture.
    ~SessionTest() override
    {
        session.Close();
        SetDeviceReportSink({});
    }
    // Returns a copy taken under the lock, so callers can index and compare it without holding the
    // mutex.
    std::vector<std::string> Reports()
    {
        std::lock_guard lock(reportsMutex);
        return reports;
    }
    // Counts failed frames as well as sent ones, so the wait ends once n frames were attempted
    // either way. For example, one sent and one failed frame satisfy n = 2.
    bool WaitForFrames(uint64_t n)
    {
        return WaitUntil([&] { return session.FramesSent() + session.FramesFailed() >= n; });
    }

    Driver driver;
    std::mutex reportsMutex;
    std::vector<std::string> reports;
    // Declared last, so it is destroyed before the driver and the report vector it uses.
    OutputSession session;
};

using VirtualSession = SessionTest<VirtualDriver>;
using RecordedSession = SessionTest<RecordingDriver>;

TEST_F(VirtualSession, AdaptersReceiveTheLiveFrameInBothFramings)
{
    // Distinct values at slot 1, at slot 512 and in the start code let the decoded frame prove
    // both its order and its full length.
    OutputFrame.SetStartCode(0x55);
    OutputFrame.Set(1, 10);
    OutputFrame.Set(512, 255);
    for (uint8_t kind : {itDMXOpen, itDMXPro}) {
        SCOPED_TRACE(int(kind));
        VirtualAdapter &adapter = kind == itDMXOpen ? driver.OpenAdapter() : driver.ProAdapter();
        ASSERT_EQ(session.Open({adapter.Description(), adapter.Serial()}, kind), ftd::Ok);
        EXPECT_TRUE(PortOpen);
        // Waiting for three frames means several whole frames went through before the close, not
        // only the first.
        ASSERT_TRUE(adapter.WaitForFrames(3, 10s));
        session.Close();
        EXPECT_FALSE(PortOpen);
        DecodedFrame f;
        ASSERT_TRUE(adapter.LastFrame(f));
        // 513 is the start code plus 512 slots.
        EXPECT_EQ(f.length, 513);
        EXPECT_EQ(f.data[0], 0x55);
        EXPECT_EQ(f.data[1], 10);
        EXPECT_EQ(f.data[512], 255);
        auto s = adapter.Stats();
        EXPECT_EQ(s.protocolErrors, 0u);
        EXPECT_FALSE(s.writeAfterClose);
        EXPECT_EQ(s.baudRate, 250000u);
        // The Open framing is expected to run with two stop bits and the Pro framing with one.
        EXPECT_EQ(s.stopBits, kind == itDMXOpen ? 2 : 1);
        // Only the Pro adapter gets a closing message when the session closes.
        EXPECT_EQ(s.closingMessages, kind == itDMXPro ? 1u : 0u);
        EXPECT_EQ(session.LastSlots(), 513);
        EXPECT_EQ(session.FramesFailed(), 0u);
        if (kind == itDMXOpen) {
            EXPECT_GE(s.minBreakNs, 1'000'000); // the 1 ms sleeps last at least 1 ms
            // The session's own break and mark-after-break measurements must also reach 1000 µs.
            EXPECT_GE(session.BreakMicros(), 1000);
            EXPECT_GE(session.MarkMicros(), 1000);
        }
    }
    // A run with no failure produces no device report.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(VirtualSession, FirstFrameOneIntervalAfterTheOpenOrAtOnce)
{
    FrameDelay = MaxFrameDelay; // far longer than the open and close below
    VirtualAdapter &adapter = driver.ProAdapter();
    ASSERT_EQ(session.Open({adapter.Description(), adapter.Serial()}, itDMXPro), ftd::Ok);
    session.Close();
    // Opened and closed well inside one interval, so no frame was sent: without firstFrameAtOnce
    // the first frame waits a full interval after the open.
    EXPECT_EQ(adapter.Stats().frames, 0u);
    EXPECT_EQ(session.FramesSent(), 0u);

    // firstFrameAtOnce makes the first frame go out right after the open, with no wait for an
    // interval.
    OutputSession atOnce({.firstFrameAtOnce = true, .onFailureStreak = {}});
    ASSERT_EQ(atOnce.Open({adapter.Description(), adapter.Serial()}, itDMXPro), ftd::Ok);
    ASSERT_TRUE(adapter.WaitForFrames(1, 10s));
    atOnce.Close();
    EXPECT_EQ(atOnce.FramesSent(), 1u); // the next one is 2 s away
}

TEST_F(RecordedSession, AFailedOpenChangesNothing)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    // The next FT_OpenEx returns status 2.
    driver.FailNext("FT_OpenEx", 2);
    // Open hands the driver's failing status back to the caller unchanged.
    EXPECT_EQ(session.Open({"FT232R USB UART", "A1"}, itDMXOpen), 2u);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_FALSE(PortOpen);
    // A failed open makes no line set-up calls and leaves PortOpen false.
    EXPECT_EQ(driver.CallNames(), std::vector<std::string>{"FT_OpenEx"});
    session.Close(); // nothing to close
    // Close on a session that never opened makes no driver call.
    EXPECT_EQ(driver.CallNames().size(), 1u);
}

TEST_F(RecordedSession, AFailingAdapterIsReportedOncePerStreakAndEachOpenStartsAfresh)
{
    // The shortest interval keeps the failure waits below short.
    FrameDelay = MinFrameDelay;
    session.SetReopenAfterUnplug(false); // sent to as it is, failing or not
    const AdapterRow row{"FT232R USB UART", "A1"};
    ASSERT_EQ(session.Open(row, itDMXOpen), ftd::Ok);
    driver.FailAtRandom(1.0, 1); // unplugged: every call fails
    // Three failures are only one streak, so there is still just one report.
    ASSERT_TRUE(WaitUntil([&] { return session.FramesFailed() >= 3; }));
    EXPECT_TRUE(session.Failing());
    ASSERT_EQ(Reports().size(), 1u);
    // The report names the first call of the frame that failed, together with the driver's error
    // text.
    EXPECT_EQ(Reports()[0], "FT_SetBreakOn - General IO error...");

    driver.FailAtRandom(0, 1); // a good frame ends the streak
    // The count is taken first so the wait can tell a newly sent frame from the ones sent earlier.
    const uint64_t good = session.FramesSent();
    ASSERT_TRUE(WaitUntil([&] { return session.FramesSent() > good; }));
    EXPECT_FALSE(session.Failing());
    driver.FailAtRandom(1.0, 1);
    const uint64_t failed = session.FramesFailed();
    ASSERT_TRUE(WaitUntil([&] { return session.FramesFailed() >= failed + 2; }));
    session.Close();
    const size_t afterClose = Reports().size();
    EXPECT_EQ(afterClose, 2u); // the second streak; its failing close says nothing more

    // A real close and reopen: the new open's first failure is reported
    // although the streak of the last one never ended with a good frame.
    driver.FailAtRandom(0, 1);
    ASSERT_EQ(session.Open(row, itDMXOpen), ftd::Ok);
    EXPECT_EQ(session.FramesFailed(), 0u); // counters are per open
    driver.FailAtRandom(1.0, 1);
    ASSERT_TRUE(WaitUntil([&] { return session.FramesFailed() >= 2; }));
    // The reopened session reports its own first failure, which makes three reports in all.
    EXPECT_EQ(Reports().size(), afterClose + 1);
}

// Records the timer-resolution calls, each with the driver call made last
// before it; installed while it lives.
class TimerRecorder : public TimerResolution {
public:
    // Installs itself as the global timer-resolution hook on construction. The destructor removes
    // it, so no later test calls into a dead recorder.
    explicit TimerRecorder(const RecordingDriver &driver) : driver_(driver)
    {
        SetTimerResolution(this);
    }
    ~TimerRecorder() override { SetTimerResolution(nullptr); }
    void Request(uint32_t periodMs) override { Note("request " + std::to_string(periodMs)); }
    void Release(uint32_t periodMs) override { Note("release " + std::to_string(periodMs)); }
    std::vector<std::string> events;

private:
    void Note(const std::string &what)
    {
        // Each event is tagged with the driver's most recent call. This lets the test check where
        // the request and release fall relative to the line set-up and the close.
        const auto names = driver_.CallNames();
        events.push_back(what + " after " + (names.empty() ? "nothing" : names.back()));
    }
    // Held by reference, so the driver must outlive the recorder. The fixture's driver outlives
    // this test-local recorder.
    const RecordingDriver &driver_;
};

// Asked for once the line is set up, before the output thread's first
// frame; given back once the adapter is closed. A failed open asks nothing.
TEST_F(RecordedSession, TheOneMillisecondTimerIsHeldFromTheLineSetUpToTheClose)
{
    FrameDelay = MinFrameDelay;
    TimerRecorder timer(driver);
    const AdapterRow row{"FT232R USB UART", "A1"};
    driver.FailNext("FT_OpenEx", 2);
    EXPECT_EQ(session.Open(row, itDMXOpen), 2u);
    // A failed open neither asks for the timer nor gives it back.
    EXPECT_TRUE(timer.events.empty());

    ASSERT_EQ(session.Open(row, itDMXOpen), ftd::Ok);
    ASSERT_TRUE(WaitForFrames(2));
    // The request comes right after FT_SetDataCharacteristics, the last line set-up call, and
    // before any frame.
    EXPECT_EQ(timer.events, std::vector<std::string>{"request 1 after FT_SetDataCharacteristics"});
    ASSERT_EQ(session.Open({"DMX USB PRO", "PRO1"}, itDMXPro), ftd::Ok); // closes the first
    ASSERT_TRUE(WaitForFrames(2));
    session.Close();
    session.Close(); // nothing more to give back
    // Each open is matched by exactly one release, which follows its FT_Close. Two opens give two
    // pairs.
    EXPECT_EQ(timer.events, (std::vector<std::string>{
                                "request 1 after FT_SetDataCharacteristics",
                                "release 1 after FT_Close",
                                "request 1 after FT_SetDataCharacteristics",
                                "release 1 after FT_Close",
                            }));
}

// Builds the row that Open expects from the adapter's description and serial.
AdapterRow RowOf(const VirtualAdapter &a)
{
    return {a.Description(), a.Serial()};
}

TEST_F(VirtualSession, PulledOutWhileSendingThenPluggedBackResumesByItself)
{
    FrameDelay = MinFrameDelay;
    for (uint8_t kind : {itDMXOpen, itDMXPro}) {
        SCOPED_TRACE(int(kind));
        VirtualAdapter &adapter = kind == itDMXOpen ? driver.OpenAdapter() : driver.ProAdapter();
        ASSERT_EQ(session.Open(RowOf(adapter), kind), ftd::Ok);
        ASSERT_TRUE(adapter.WaitForFrames(2, 10s));
        const size_t reportsBefore = Reports().size();

        driver.Unplug(adapter);
        // Once it is unplugged, the session is expected to give up on the handle and move to Lost
        // by itself.
        ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Lost; }));
        const VirtualStats lost = adapter.Stats();
        EXPECT_FALSE(lost.open); // its handle was closed
        // A lost adapter gets no closing message.
        EXPECT_EQ(lost.closingMessages, 0u);
        EXPECT_EQ(Reports().size(), reportsBefore + 1); // the streak, once
        driver.Plug(adapter);
        // Plugged back, the session reopens by itself with no call from the test.
        ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Sending; }));
        // Waiting past the frame count at the loss proves that frames flow after the reopen.
        ASSERT_TRUE(adapter.WaitForFrames(lost.frames + 2, 10s));
        const VirtualStats back = adapter.Stats();
        EXPECT_EQ(back.callsToLostHandle, lost.callsToLostHandle); // none after the loss
        // Exactly one extra open, the reopen.
        EXPECT_EQ(back.opens, lost.opens + 1);
        // The reopen sets the same stop bits that the first open set.
        EXPECT_EQ(back.stopBits, kind == itDMXOpen ? 2 : 1);
        EXPECT_EQ(back.protocolErrors, 0u);
        EXPECT_EQ(session.Reopens(), 1u);
        // Recovery adds no report of its own.
        EXPECT_EQ(Reports().size(), reportsBefore + 1);
        session.Close();
        EXPECT_EQ(adapter.Stats().closingMessages, kind == itDMXPro ? 1u : 0u);
    }
}

TEST_F(VirtualSession, TenUnplugCyclesReportOncePerCycleAndCloseWhileWaitingEndsTheWait)
{
    FrameDelay = MinFrameDelay;
    VirtualAdapter &adapter = driver.ProAdapter();
    ASSERT_EQ(session.Open(RowOf(adapter), itDMXPro), ftd::Ok);
    for (int cycle = 1; cycle <= 10; ++cycle) {
        SCOPED_TRACE(cycle);
        // Each cycle first waits for a fresh frame, so every unplug hits a session that is
        // sending.
        const uint64_t frames = adapter.Stats().frames;
        ASSERT_TRUE(adapter.WaitForFrames(frames + 1, 10s));
        driver.Unplug(adapter);
        ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Lost; }));
        driver.Plug(adapter);
        ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Sending; }));
        // Reports add up to one per cycle: after cycle n there are n.
        EXPECT_EQ(Reports().size(), static_cast<size_t>(cycle));
    }
    EXPECT_EQ(session.Reopens(), 10u);
    // The session was never closed during the cycles, so there is no closing message.
    EXPECT_EQ(adapter.Stats().closingMessages, 0u);

    driver.Unplug(adapter);
    ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Lost; }));
    // Close ends the wait for the adapter and leaves the session Closed with PortOpen false.
    session.Close();
    EXPECT_EQ(session.State(), OutputState::Closed);
    EXPECT_FALSE(PortOpen);
    driver.Plug(adapter);
    const VirtualStats after = adapter.Stats();
    EXPECT_EQ(after.closingMessages, 0u); // nothing to a lost adapter, not even at the close
    // 11 opens are the first one plus ten reopens. The plug after the close starts no further
    // open.
    EXPECT_EQ(after.opens, 11u);
    EXPECT_FALSE(after.open);
}

TEST_F(VirtualSession, WithReopenOffALostAdapterIsReportedOnceAndNotOpenedAgain)
{
    FrameDelay = MinFrameDelay;
    session.SetReopenAfterUnplug(false);
    VirtualAdapter &adapter = driver.OpenAdapter();
    ASSERT_EQ(session.Open(RowOf(adapter), itDMXOpen), ftd::Ok);
    driver.Unplug(adapter);
    // With reopen off, the session keeps trying to send to the unplugged adapter, and each try
    // fails.
    ASSERT_TRUE(WaitUntil([&] { return session.FramesFailed() >= 5; }));
    driver.Plug(adapter);
    // Plugging the adapter back in does not recover the session: it stays Failing and is never
    // reopened.
    EXPECT_EQ(session.State(), OutputState::Failing);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(session.Reopens(), 0u);
}

TEST_F(VirtualSession, ClonesAreListedAndOpenedByTheirPortPath)
{
    // Two adapters with the same serial and one with no serial, beside the driver's own adapter.
    VirtualAdapter &first = driver.AddAdapter(VirtualKind::Open, "FT232R USB UART", "A5XK3RJT");
    VirtualAdapter &second = driver.AddAdapter(VirtualKind::Open, "FT232R USB UART", "A5XK3RJT");
    VirtualAdapter &bare = driver.AddAdapter(VirtualKind::Open, "FT232R USB UART", "");
    const auto rows = ScanAdapters(itDMXOpen);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].byLocation); // the unique serial stays the way in
    std::vector<std::string> shown;
    for (const AdapterRow &row : rows)
        shown.push_back(IdentityText(row));
    // The first row is shown by its serial. Duplicate and empty serials are shown by their port
    // paths instead.
    EXPECT_EQ(shown, (std::vector<std::string>{"PLMV0001", "1-3", "1-4", "1-5"}));

    // rows[2] is the one shown as "1-4". Only the second clone receives frames, and the first is
    // never opened.
    ASSERT_EQ(session.Open(rows[2], itDMXOpen), ftd::Ok);
    ASSERT_TRUE(second.WaitForFrames(1, 10s));
    EXPECT_EQ(first.Stats().opens, 0u);
    // Pulled out and back, the clone is found again by its place.
    driver.Unplug(second);
    ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Lost; }));
    driver.Plug(second);
    ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Sending; }));
    // The reopen after the unplug found the same clone again: two opens of second and none of
    // first.
    EXPECT_EQ(second.Stats().opens, 2u);
    EXPECT_EQ(first.Stats().opens, 0u);
    session.Close();

    // The row with an empty serial is opened by its path too.
    ASSERT_EQ(session.Open(rows[3], itDMXOpen), ftd::Ok);
    ASSERT_TRUE(bare.WaitForFrames(1, 10s));
}

// Checks a recorded "DMX Pro" run: frames and closing messages whole,
// nothing between a close and the next open.
void ExpectCleanProSession(const std::vector<RecordedCall> &calls)
{
    // Tracks whether an FT_OpenEx has been seen without a matching FT_Close.
    bool open = false;
    size_t i = 0;
    // Gives a call's bytes when it is an FT_Write and an empty vector for any other call, so a
    // stray call fails the size checks below.
    auto write = [&](size_t k) {
        return calls[k].name == "FT_Write" ? calls[k].bytes : std::vector<uint8_t>{};
    };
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
            // Any call that is not open, set-up or close is taken as the start of a write group
            // and must fall inside an open.
            ASSERT_TRUE(open) << "write after close at call " << i;
            ASSERT_LE(i + 1, calls.size());
            auto header = write(i);
            ASSERT_EQ(header.size(), 4u) << "at call " << i;
            // A closing message is a header, then the single fixed byte, then FT_Close. Only i +=
            // 2 is done here, so the next pass handles the FT_Close and clears open.
            if (header[1] == 0x05) { // closing message, then the close
                ASSERT_LT(i + 2, calls.size());
                EXPECT_EQ(write(i + 1), std::vector<uint8_t>{0xE7});
                EXPECT_EQ(calls[i + 2].name, "FT_Close") << "at call " << i;
                i += 2;
            } else {
                ASSERT_LT(i + 2, calls.size());
                // The payload length is little-endian in header bytes 2 and 3. For example, 513
                // slots give bytes 0x01 and 0x02, and 1 | 2 << 8 is 513.
                EXPECT_EQ(write(i + 1).size(), size_t(header[2] | header[3] << 8));
                EXPECT_EQ(write(i + 2), std::vector<uint8_t>{0xE7}) << "at call " << i;
                // A frame is three writes: header, payload and the fixed trailing byte.
                i += 3;
            }
        }
    }
}

TEST_F(RecordedSession, OpenRunCloseManyTimesWhileLevelsAndIntervalChangeAndTheDriverFails)
{
    // Five percent of driver calls fail at random, with a fixed seed of 42 so a run can be
    // repeated.
    driver.FailAtRandom(0.05, 42);
    FrameDelay = 2; // fast frames for the stress
    std::atomic<bool> done{false};
    std::thread levels([&] {
        // A second writer of the frame; in the program this is the UI thread.
        for (uint8_t v = 0; !done; ++v)
            OutputFrame.Set(1 + v % 512, v);
    });
    // Forty open, send and close rounds run while the levels thread keeps writing the frame.
    for (int round = 0; round < 40; ++round) {
        ASSERT_EQ(session.Open({"DMX USB PRO", "PRO1"}, itDMXPro), ftd::Ok);
        ASSERT_TRUE(WaitForFrames(2));
        if (round % 3 == 0)
            FrameDelay = FrameDelay == 2 ? 3 : 2; // a change lands on a tick
        session.Close();
    }
    done = true;
    levels.join();
    // No driver call is made after any close, and the whole recorded call log must parse as clean
    // Pro framing.
    EXPECT_FALSE(driver.callAfterClose);
    ExpectCleanProSession(driver.Calls());
}

TEST_F(RecordedSession, StopFramesLeavesTheAdapterOpenUntilTheClose)
{
    FrameDelay = 2;
    ASSERT_EQ(session.Open({"DMX USB PRO", "PRO1"}, itDMXPro), ftd::Ok);
    ASSERT_TRUE(WaitForFrames(2));
    // StopFrames ends the sending without closing the adapter.
    session.StopFrames();
    const size_t calls = driver.Calls().size();
    const uint64_t frames = session.FramesSent() + session.FramesFailed();
    std::this_thread::sleep_for(20ms); // ten intervals: none may begin
    EXPECT_EQ(driver.Calls().size(), calls);
    EXPECT_EQ(session.FramesSent() + session.FramesFailed(), frames);
    // The handle is still open after StopFrames.
    EXPECT_TRUE(driver.open());
    session.Close();
    auto names = driver.CallNames();
    // Close still sends its closing message, and FT_Close is the last call made.
    EXPECT_EQ(names.back(), "FT_Close");
    ExpectCleanProSession(driver.Calls());
}

} // namespace
