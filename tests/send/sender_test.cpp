// SPDX-License-Identifier: Apache-2.0
#include "device/virtual_adapter.h"
#include "recording_driver.h"
#include "send/sender.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

// Text written from one thread and read from another.
class LockedText : public std::streambuf {
public:
    // Returns a copy taken under the lock, so the test thread can poll it while the run's thread
    // is still writing.
    std::string Text() const
    {
        std::lock_guard lock(mutex_);
        return text_;
    }

protected:
    // No put area is ever set, so std::streambuf hands every single character here; eof is passed
    // back unchanged and appends nothing.
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            std::lock_guard lock(mutex_);
            text_ += traits_type::to_char_type(c);
        }
        return c;
    }
    // Bulk writes are appended whole under the same mutex that Text() takes, so a read never sees
    // half of one write.
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        std::lock_guard lock(mutex_);
        text_.append(s, static_cast<size_t>(n));
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

class Sender : public ::testing::Test {
protected:
    // Parses the arguments as the command line would; a parse error fails the test through
    // EXPECT_EQ, but the options are still returned and the run goes ahead.
    static SendOptions Options(const std::vector<std::string_view> &args)
    {
        ParsedArguments parsed = ParseArguments(args);
        EXPECT_EQ(parsed.error, "");
        return parsed.options;
    }
    // Runs on the calling thread, so it only suits runs that end by themselves, such as one with
    // --duration or one whose adapter cannot be used.
    int Run(const std::vector<std::string_view> &args, FtdiDriver *with)
    {
        return RunSend(Options(args), with, stop, io);
    }
    // Runs until ready() holds, then stops the run with stop().
    template <typename Ready, typename Stop>
    int RunUntil(const std::vector<std::string_view> &args, FtdiDriver *with, Ready ready,
                 Stop stopIt)
    {
        // The run thread writes status and the test reads it only after join, which orders the two
        // accesses.
        int status = -1;
        SendOptions options = Options(args);
        std::thread run([&] { status = RunSend(options, with, stop, io); });
        const bool wasReady = WaitUntil(ready);
        // stopIt runs even when the wait timed out, so join does not wait on a run that never
        // became ready.
        stopIt();
        run.join();
        EXPECT_TRUE(wasReady);
        return status;
    }
    // The first line of the summary must count the frames the wire carried.
    void ExpectSentFrames(uint64_t frames)
    {
        // rfind with a start position of 0 can only match at the very start, so this checks that
        // the summary begins with the sentence; for 3 frames the text must begin with "sent 3
        // frames in ".
        EXPECT_EQ(out.str().rfind("sent " + std::to_string(frames) + " frames in ", 0), 0u)
            << out.str();
    }

    // Used by tests with a single run; tests with several runs make a fresh VirtualDriver for each
    // row, so that row's adapter counts start from zero.
    VirtualDriver driver;
    StopRequest stop;
    std::ostringstream out, err;
    SendIo io{out, err};
};

TEST_F(Sender, ARunOnAVirtualAdapterPutsTheLevelsOnTheWireInBothFramings)
{
    struct Row {
        const char *name;
        std::vector<std::string_view> select;
        VirtualKind kind;
        uint16_t length; // "DMX Pro" pads short frames to 25
    };
    // A full frame is the start code plus 512 slots, 1 + 512 = 513 bytes; with --limit 8 an Open
    // frame is 1 + 8 = 9 bytes.
    const Row rows[] = {
        {"DMX Open by serial", {"--serial", "PLMV0001"}, VirtualKind::Open, 513},
        {"DMX Pro by description", {"--description", "DMX USB PRO"}, VirtualKind::Pro, 513},
        {"DMX Open, limited", {"--serial", "PLMV0001", "--limit", "8"}, VirtualKind::Open, 9},
        {"DMX Pro, limited", {"--serial", "PLMV0002", "--limit=8"}, VirtualKind::Pro, 25},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VirtualDriver fresh;
        out.str("");
        err.str("");
        // all=10 sets every channel, then 2-4=50% overrides channels 2 to 4 and 8=255 overrides
        // channel 8; the row's selecting arguments are appended after the levels.
        std::vector<std::string_view> args = {"--delay", "30",      "--start-code", "0x55",
                                              "all=10",  "2-4=50%", "8=255"};
        args.insert(args.end(), row.select.begin(), row.select.end());
        const bool pro = row.kind == VirtualKind::Pro;
        VirtualAdapter &adapter = pro ? fresh.ProAdapter() : fresh.OpenAdapter();
        // Runs until three frames have reached the wire, then stops.
        StopRequest stopThisRun;
        const SendOptions options = Options(args);
        int status = -1;
        // Started by hand rather than through RunUntil because it waits on the adapter's own frame
        // count and uses a stop request of its own.
        std::thread run([&] { status = RunSend(options, &fresh, stopThisRun, io); });
        const bool framesCame = adapter.WaitForFrames(3, 10s);
        stopThisRun.Request();
        run.join();
        ASSERT_TRUE(framesCame);
        EXPECT_EQ(status, seOk);
        EXPECT_EQ(err.str(), "");

        const VirtualStats s = adapter.Stats();
        EXPECT_GE(s.frames, 3u);
        EXPECT_EQ(s.protocolErrors, 0u);
        // When the run ends, a Pro adapter receives exactly one closing message and an Open
        // adapter none.
        EXPECT_EQ(s.closingMessages, pro ? 1u : 0u);
        EXPECT_FALSE(s.writeAfterClose);
        EXPECT_FALSE(s.open);
        EXPECT_EQ(s.closes, 1u);
        EXPECT_EQ(s.baudRate, 250000u);
        // Both framings run at 250000 baud; the expected stop bits differ, 1 for Pro and 2 for
        // Open.
        EXPECT_EQ(s.stopBits, pro ? 1 : 2);
        DecodedFrame f;
        ASSERT_TRUE(adapter.LastFrame(f));
        EXPECT_EQ(f.length, row.length);
        const std::vector<uint8_t> head(f.data.begin(), f.data.begin() + 9);
        // Slot 0 holds the start code 0x55. 50% of 255 is 127.5, which must come out as 128. Slots
        // 5 to 7 keep the all=10 level because only 2-4 and 8 were overridden.
        EXPECT_EQ(head, (std::vector<uint8_t>{0x55, 10, 128, 128, 128, 10, 10, 10, 255}));
        // Only a full-length frame reaches slot 512, which must still carry the all=10 level.
        if (row.length == 513) {
            EXPECT_EQ(f.data[512], 10);
        }
        // The second condition skips full frames. For the Open limit of 9 the body never runs; for
        // the padded Pro frame, slots 9 to 24 must all be zero.
        for (int slot = 9; slot < row.length && row.length < 513; ++slot)
            EXPECT_EQ(f.data[slot], 0) << "padding slot " << slot;

        ExpectSentFrames(s.frames);
        const std::string described =
            pro ? "to \"DMX USB PRO\" (serial PLMV0002, DMX Pro)\n"
                : "to \"Pelmar Virtual DMX Open\" (serial PLMV0001, DMX Open)\n";
        EXPECT_NE(out.str().find(described), std::string::npos) << out.str();
        // The wire line gives the start code in decimal, 0x55 being 85, and the first eight levels
        // decoded from the last frame.
        const std::string wire = "\nwire: " + std::to_string(s.frames) + " frames decoded, last " +
                                 std::to_string(row.length) +
                                 " bytes, start code 85, channels 1-8: 10 128 128 128 10 10 10 "
                                 "255, 0 protocol errors, " +
                                 (pro ? "1" : "0") + " closing messages\n";
        EXPECT_NE(out.str().find(wire), std::string::npos) << out.str();
    }
}

TEST_F(Sender, TheFirstFrameGoesAtOnce)
{
    // A run far shorter than the interval still sends its first frame.
    EXPECT_EQ(Run({"--serial", "PLMV0002", "--delay", "2000", "--duration", "0.02"}, &driver),
              seOk);
    // A 2000 ms delay against a 0.02 s duration leaves room for one frame only, so a count of 1
    // shows the first frame is not held back by the interval.
    EXPECT_EQ(driver.ProAdapter().Stats().frames, 1u);
    EXPECT_EQ(driver.ProAdapter().Stats().closingMessages, 1u);
    ExpectSentFrames(1);
}

#ifdef _WIN32
// The console's events, as the system hands them to the handler on a
// thread of its own. A close holds the process until the run is over.
struct StopEvent {
    const char *name;
    unsigned long event;
};
const StopEvent StopEvents[] = {{"Ctrl+C", CTRL_C_EVENT}, {"console closed", CTRL_CLOSE_EVENT}};

TEST(ConsoleControl, ASecondCtrlCEndsTheProcessAsUsualAndNothingIsTakenWithoutARun)
{
    EXPECT_FALSE(HandleConsoleControl(CTRL_C_EVENT)); // no run: the system's own handling
    StopRequest stop;
    StopSignals signals(stop);
    ASSERT_TRUE(signals.Installed());
    // With a run's StopSignals installed, a Ctrl+Break is taken: it requests the stop and is
    // reported as handled.
    EXPECT_TRUE(HandleConsoleControl(CTRL_BREAK_EVENT));
    EXPECT_TRUE(stop.Requested());
    // Once a stop has already been requested, a second Ctrl+C is not taken, which leaves the
    // system to end the process.
    EXPECT_FALSE(HandleConsoleControl(CTRL_C_EVENT));
}
#else
struct StopEvent {
    const char *name;
    int signal;
};
// Every signal that would end the process: the adapter is closed first.
const StopEvent StopEvents[] = {{"SIGINT", SIGINT},   {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},
                                {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2},
                                {"SIGALRM", SIGALRM}};
#endif

TEST_F(Sender, ASignalEndsTheRunWithTheWindowsClosingSteps)
{
    struct Row {
        const char *serial;
        StopEvent stopEvent;
        bool pro;
    };
    std::vector<Row> rows; // both framings, in turn
    // Even indexes use the Open adapter and odd ones the Pro adapter, so both framings meet
    // events; on POSIX that sends SIGINT to Open, SIGTERM to Pro, SIGHUP to Open, and so on.
    for (size_t i = 0; i < std::size(StopEvents); ++i)
        rows.push_back(i % 2 ? Row{"PLMV0002", StopEvents[i], true}
                             : Row{"PLMV0001", StopEvents[i], false});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stopEvent.name);
        VirtualDriver fresh;
        out.str("");
        StopRequest interrupt;
        VirtualAdapter &adapter = row.pro ? fresh.ProAdapter() : fresh.OpenAdapter();
        int status = -1;
        bool framesCame = false;
#ifdef _WIN32
        std::thread console;
        bool heldUntilTheRunWasOver = false;
#endif
        {
            // StopSignals is destroyed at the end of this block, after the run has been joined, so
            // its handlers only cover this row's run.
            StopSignals signals(interrupt);
            ASSERT_TRUE(signals.Installed());
            std::thread run([&] {
                status = RunSend(Options({"--serial", row.serial}), &fresh, interrupt, io);
            });
            // The event is sent only after three frames, so it arrives while the run is already
            // sending; framesCame is asserted only after the join.
            framesCame = adapter.WaitForFrames(3, 10s);
#ifdef _WIN32
            console = std::thread([&] {
                EXPECT_TRUE(HandleConsoleControl(row.stopEvent.event));
                // Ctrl+C returns at once; a close only once the run is over.
                heldUntilTheRunWasOver = !adapter.Stats().open;
            });
#else
            std::raise(row.stopEvent.signal); // from another thread than the run's
#endif
            run.join();
        }
#ifdef _WIN32
        console.join();
        // Only a console close must hold its handler until the adapter is closed; a Ctrl+C returns
        // at once.
        if (row.stopEvent.event == CTRL_CLOSE_EVENT) {
            EXPECT_TRUE(heldUntilTheRunWasOver);
        }
#endif
        ASSERT_TRUE(framesCame);

        EXPECT_EQ(status, seOk);
        const VirtualStats s = adapter.Stats();
        EXPECT_EQ(s.closingMessages, row.pro ? 1u : 0u);
        EXPECT_EQ(s.protocolErrors, 0u);
        EXPECT_FALSE(s.writeAfterClose);
        EXPECT_FALSE(s.open);
        ExpectSentFrames(s.frames);
        // The close is the last call: no frame after it.
        VirtualTraceEntry calls[3];
        // LastCalls gives the three most recent calls, oldest first, so calls[2] is the last one
        // made.
        ASSERT_EQ(adapter.LastCalls(calls, 3), 3);
        EXPECT_EQ(calls[2].call, VirtualCall::Close);
        // On Pro the two writes just before the close are 4 bytes and then 1 byte. On Open the
        // call before the close is a full 513-byte frame, and calls[0] is not checked.
        if (row.pro) {
            EXPECT_EQ(calls[0].call, VirtualCall::Write);
            EXPECT_EQ(calls[0].count, 4u);
            EXPECT_EQ(calls[1].call, VirtualCall::Write);
            EXPECT_EQ(calls[1].count, 1u);
        } else {
            EXPECT_EQ(calls[1].call, VirtualCall::Write);
            EXPECT_EQ(calls[1].count, 513u);
        }
    }
}

TEST_F(Sender, AnAdapterThatCannotBeUsedGivesOneMessageAndItsStatus)
{
    struct Row {
        const char *name;
        std::vector<std::string_view> args;
        bool withDriver;
        int status;
        const char *message;
    };
    // The Pro adapter is opened here and stays open, so the third row's open of PLMV0002 fails;
    // the first two rows fail before they reach it.
    ASSERT_EQ(driver.ProAdapter().Open(), ftd::Ok); // someone else holds it
    const Row rows[] = {
        {"unknown serial",
         {"--serial", "NOPE"},
         true,
         seNoAdapter,
         "pelmar-send: no adapter with serial \"NOPE\" (pelmar-send --list shows the adapters)\n"},
        {"no driver library",
         {"--description", "FT232R USB UART"},
         false,
         seNoAdapter,
         "pelmar-send: no adapter described \"FT232R USB UART\" (no FTDI driver library was "
         "found; --virtual-adapters adds the virtual adapters)\n"},
        {"open fails",
         {"--serial", "PLMV0002"},
         true,
         seOpenFailed,
         "pelmar-send: cannot open \"DMX USB PRO\" (serial PLMV0002, DMX Pro): "
         "Open_USB_Device_By_Serial_Number - Device not opened...\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        err.str("");
        // A null driver stands for the missing driver library, and the message then points to
        // --virtual-adapters.
        EXPECT_EQ(Run(row.args, row.withDriver ? &driver : nullptr), row.status);
        EXPECT_EQ(err.str(), row.message);
        EXPECT_EQ(out.str(), "");
    }
    // None of the three runs wrote to the adapter the test holds.
    EXPECT_EQ(driver.ProAdapter().Stats().writes, 0u);
}

TEST_F(Sender, AFailingAdapterIsReportedOncePerStreakAndInTheStatus)
{
    RecordingDriver failing;
    failing.adapters = {{"FT232R USB UART", "A1"}};
    failing.FailAtRandom(1.0, 1); // every write, break and close fails
    // Counts FT_SetBreakOn calls in the recorded call names. Waiting for three means the run kept
    // retrying after the first failure, yet err must still hold a single line.
    auto breaks = [&] {
        int n = 0;
        for (const auto &name : failing.CallNames())
            n += name == "FT_SetBreakOn";
        return n;
    };
    const int status = RunUntil(
        {"--serial", "A1"}, &failing, [&] { return breaks() >= 3; }, [&] { stop.Request(); });
    // A run that is stopped by request during a failure streak still returns seDriverFailure.
    EXPECT_EQ(status, seDriverFailure);
    // The adapter stopped answering: closed and looked for again, nothing
    // more reported, not even its failing close.
    EXPECT_EQ(err.str(), "pelmar-send: driver error: FT_SetBreakOn - General IO error...\n");
    EXPECT_FALSE(failing.callAfterClose);
    EXPECT_FALSE(failing.open());
}

#ifndef _WIN32
// A broken pipe on standard error changes nothing: the run goes on sending
// until it is stopped, and then closes as usual.
TEST_F(Sender, SigpipeIsIgnored)
{
    VirtualAdapter &adapter = driver.ProAdapter();
    StopRequest interrupt;
    int status = -1;
    {
        StopSignals signals(interrupt);
        ASSERT_TRUE(signals.Installed());
        std::thread run([&] {
            status = RunSend(Options({"--serial", "PLMV0002"}), &driver, interrupt, io);
        });
        // Two frames first, so the handlers and the send loop are both running before SIGPIPE is
        // raised.
        ASSERT_TRUE(adapter.WaitForFrames(2, 10s));
        std::raise(SIGPIPE);
        const uint64_t frames = adapter.Stats().frames;
        // Two more frames after SIGPIPE show that sending went on, and the unrequested interrupt
        // shows SIGPIPE was not taken as a stop.
        EXPECT_TRUE(adapter.WaitForFrames(frames + 2, 10s));
        EXPECT_FALSE(interrupt.Requested());
        // SIGTERM then ends the run the usual way, which includes the Pro closing message checked
        // below.
        std::raise(SIGTERM);
        run.join();
    }
    EXPECT_EQ(status, seOk);
    EXPECT_EQ(adapter.Stats().closingMessages, 1u);
    EXPECT_FALSE(adapter.Stats().open);
}
#endif

TEST_F(Sender, LinesOnTheInputChangeTheLevelsAndABadOneIsSkipped)
{
    // fds[0] becomes the run's input; the writer thread writes fds[1].
    int fds[2];
#ifdef _WIN32
    ASSERT_EQ(_pipe(fds, 4096, _O_BINARY), 0);
    const auto write = [](int fd, const char *bytes, size_t n) {
        return static_cast<long>(_write(fd, bytes, static_cast<unsigned>(n)));
    };
    const auto close = _close;
#else
    ASSERT_EQ(pipe(fds), 0);
#endif
    // A bad line with control bytes, and an over-long last line that ends
    // with the input (more than a pipe holds: written from a thread).
    const std::string input =
        "2=200\n# a note\n\nbad\x1b[2J\\\xff\n5=55\n" + std::string(65537, '1');
    // The input is larger than the pipe holds, so a write from this thread would block before the
    // run reads. Closing the write end gives the run its end of input.
    std::thread writer([&] {
        EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<long>(input.size()));
        close(fds[1]);
    });
    LockedText errText;
    std::ostream errStream(&errText);
    const SendIo withInput{out, errStream, fds[0]};
    int status = -1;
    std::thread run([&] {
        status =
            RunSend(Options({"--serial", "PLMV0001", "--stdin", "1=1"}), &driver, stop, withInput);
    });
    VirtualAdapter &adapter = driver.OpenAdapter();
    const bool ended = WaitUntil([&] {
        DecodedFrame f;
        return adapter.LastFrame(f) && f.data[2] == 200 && f.data[5] == 55 &&
               errText.Text().find("line 6") != std::string::npos;
    });
    stop.Request();
    run.join();
    writer.join();
    close(fds[0]);
    EXPECT_TRUE(ended);
    // A skipped line makes the status seBadInput even though the run was stopped by request.
    EXPECT_EQ(status, seBadInput);
    // In the echoed text ESC is written as \x1B, a backslash is doubled and the byte 0xFF is
    // written as \xFF, so the message stays printable.
    EXPECT_EQ(errText.Text(), "pelmar-send: standard input line 4: bad level "
                              "\"bad\\x1B[2J\\\\\\xFF\": expected CHANNELS=LEVEL (line skipped)\n"
                              "pelmar-send: standard input line 6: longer than 65536 characters "
                              "(line skipped)\n");
    DecodedFrame f;
    ASSERT_TRUE(adapter.LastFrame(f));
    // Channel 1 keeps the 1=1 level from the command line, because neither skipped line changed
    // it.
    EXPECT_EQ(f.data[1], 1);
}

TEST_F(Sender, TheListShowsEveryAdapterWithItsKind)
{
    RecordingDriver real;
    // The second entry cannot be read; the third has a lowercase description and an empty serial.
    real.adapters = {{"FT232R USB UART", "A1"}, {"broken", "B2", true, false}, {"dmx usb pro", ""}};
    // The wrapping driver lists the recording driver's three adapters first, then the two virtual
    // ones at indexes 3 and 4.
    VirtualDriver both(&real);
    io.driverName = "libftdi1";
    // One unreadable entry makes the listing return seDriverFailure, while the other rows are
    // still printed.
    EXPECT_EQ(RunList(&both, io), seDriverFailure);
    // The kind follows the description whatever its case; an unreadable entry shows ? and an empty
    // serial shows -.
    EXPECT_EQ(out.str(), "driver: libftdi1, with the virtual adapters\n"
                         "index  kind      serial    description\n"
                         "0      DMX Open  A1        FT232R USB UART\n"
                         "1      ?         ?         (cannot be read)\n"
                         "2      DMX Pro   -         dmx usb pro\n"
                         "3      DMX Open  PLMV0001  Pelmar Virtual DMX Open\n"
                         "4      DMX Pro   PLMV0002  DMX USB PRO\n");
    EXPECT_EQ(err.str(),
              "pelmar-send: driver error: GetFTDeviceDescription - General IO error...\n");
}

} // namespace

namespace {

TEST_F(Sender, APulledOutAdapterIsOpenedAgainOrWithNoReopenEndsTheRun)
{
    struct Row {
        const char *name;
        bool reopen;
        int status;
        uint64_t opens;
    };
    // With reopening, the run recovers and is stopped by request yet returns seDriverFailure after
    // two opens. With --no-reopen it ends on its own after one open with seAdapterFailed.
    for (const Row row :
         {Row{"reopen", true, seDriverFailure, 2}, Row{"--no-reopen", false, seAdapterFailed, 1}}) {
        SCOPED_TRACE(row.name);
        VirtualDriver fresh;
        StopRequest ownStop;
        VirtualAdapter &adapter = fresh.ProAdapter();
        std::vector<std::string_view> args = {"--serial", "PLMV0002"};
        if (!row.reopen)
            args.push_back("--no-reopen");
        int status = -1;
        std::thread run([&] { status = RunSend(Options(args), &fresh, ownStop, io); });
        ASSERT_TRUE(adapter.WaitForFrames(2, 10s));
        fresh.Unplug(adapter);
        if (row.reopen) {
            // The test waits for the run to drop the adapter before plugging it back, so the
            // second open really is a reopen.
            ASSERT_TRUE(WaitUntil([&] { return !adapter.Stats().open; })); // dropped
            fresh.Plug(adapter);
            const uint64_t frames = adapter.Stats().frames;
            ASSERT_TRUE(adapter.WaitForFrames(frames + 2, 10s));
            ownStop.Request();
        }
        run.join(); // --no-reopen ends by itself
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(adapter.Stats().opens, row.opens);
        // Only the run that ends with its adapter attached sends the Pro closing message.
        EXPECT_EQ(adapter.Stats().closingMessages, row.reopen ? 1u : 0u);
        // The frames that failed are counted apart from those sent.
        EXPECT_NE(out.str().find(" frames failed\n"), std::string::npos) << out.str();
        out.str("");
    }
}

} // namespace

namespace {

TEST_F(Sender, StatusPrintsTheOutputStatusOnceASecond)
{
    // A 2.5 s run with --status prints one status line a second, so two are expected.
    EXPECT_EQ(Run({"--serial", "PLMV0002", "--duration", "2.5", "--start-code", "0xCC", "--status"},
                  &driver),
              seOk);
    const std::string text = err.str();
    size_t lines = 0;
    // The first match must carry the whole expected prefix; later lines are counted by the shorter
    // prefix alone.
    for (size_t at = text.find("pelmar-send: status: Sending | DMX USB PRO (PLMV0002), DMX Pro | ");
         at != std::string::npos; at = text.find("pelmar-send: status: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << text;
    // A start code other than zero, here 0xCC, adds a warning at the end of the status line.
    EXPECT_NE(text.find(" fps | 513 slots | warning: start code 0xCC\n"), std::string::npos)
        << text;
}

} // namespace
