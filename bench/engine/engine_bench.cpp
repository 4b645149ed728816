// SPDX-License-Identifier: Apache-2.0
// Runs the output session as the main window drives it (open, paced frames,
// close) on the in-process virtual adapters, and reports frame pacing, the
// shortest break-to-break gaps, break and mark-after-break lengths and the
// CPU time the process spends. Reports only; it judges nothing.

#include "core/frame_pacer.h"
#include "core/global.h"
#include "core/output_session.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// By default each timed run lasts 10 s and the idle phase 3 s, with both adapter kinds measured.
struct Options {
    int seconds = 10;
    int idleSeconds = 3;
    bool open = true;
    bool pro = true;
};

void PrintUsage()
{
    std::fprintf(stderr, "usage: engine_bench [--seconds N] [--idle-seconds N] "
                         "[--kind open|pro|both]\n");
}

// Accepts only a whole base-10 number within [lo, hi]. Inputs such as an empty string, "12x" or
// "0" with lo 1 are rejected, and on failure out is left unchanged.
bool ParseCount(const char *text, int lo, int hi, int &out)
{
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Arguments are read as flag and value pairs, so a flag without a value, or an unknown flag, fails
// the parse. A repeated flag keeps its last value.
bool ParseOptions(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; i += 2) {
        std::string_view arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char *value = argv[i + 1];
        if (arg == "--seconds") {
            if (!ParseCount(value, 1, 3600, o.seconds))
                return false;
        } else if (arg == "--idle-seconds") {
            if (!ParseCount(value, 1, 3600, o.idleSeconds))
                return false;
        } else if (arg == "--kind") {
            std::string_view kind = value;
            if (kind != "open" && kind != "pro" && kind != "both")
                return false;
            // "open" leaves only open set, "pro" leaves only pro set, and "both" sets both.
            o.open = kind != "pro";
            o.pro = kind != "open";
        } else {
            return false;
        }
    }
    return true;
}

[[noreturn]] void Fail(const char *what)
{
    // Prints the errno text after the name of the failed call, then ends the process with status
    // 1.
    std::perror(what);
    std::exit(1);
}

// CPU time and context switches of the whole process and of the calling
// thread, so that the bench's own thread can be told from the engine's.
struct Usage {
    std::chrono::steady_clock::time_point wall;
    int64_t processNs = 0, threadNs = 0;
    bool switchesKnown = true;
    int64_t processWaits = 0, processPreempted = 0; // voluntary, involuntary switches
    int64_t threadWaits = 0, threadPreempted = 0;
    int64_t stealMs = -1; // time the hypervisor kept the CPUs; -1: not told

    static Usage Now();
};

#ifdef _WIN32

// FILETIME counts 100 ns ticks, split into two 32-bit halves. Kernel plus user ticks times 100
// gives nanoseconds, so 10,000 ticks make 1 ms.
int64_t Ns(const FILETIME &kernel, const FILETIME &user)
{
    auto ticks = [](const FILETIME &t) {
        return static_cast<int64_t>(uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 100;
}

// Windows tells the CPU time of a process and of a thread, but neither the
// context switches nor the steal time.
Usage Usage::Now()
{
    Usage u;
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        Fail("GetProcessTimes");
    u.processNs = Ns(kernel, user);
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        Fail("GetThreadTimes");
    u.threadNs = Ns(kernel, user);
    u.wall = std::chrono::steady_clock::now();
    // stealMs keeps its −1, so StealText reports "not known" on this platform.
    u.switchesKnown = false;
    return u;
}

#else

int64_t CpuNs(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        Fail("clock_gettime");
    // Folds seconds and nanoseconds into one nanosecond count.
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Time the hypervisor kept this machine's CPUs from running, in ms; -1 when
// the kernel does not tell.
int64_t StealMs()
{
    // The first line of /proc/stat sums all CPUs, and its eighth number is steal, counted in clock
    // ticks. The value is converted as ticks·1000/hz, so 250 ticks at hz 100 give 2500 ms. Fewer
    // than eight fields, or an unknown tick rate, gives −1.
    FILE *f = std::fopen("/proc/stat", "r");
    if (!f)
        return -1;
    unsigned long long v[8] = {};
    int n = std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2],
                        &v[3], &v[4], &v[5], &v[6], &v[7]);
    std::fclose(f);
    const long hz = sysconf(_SC_CLK_TCK);
    if (n != 8 || hz <= 0)
        return -1;
    return static_cast<int64_t>(v[7] * 1000 / static_cast<unsigned long long>(hz));
}

Usage Usage::Now()
{
    Usage u;
    rusage process{}, thread{};
    // RUSAGE_SELF covers every thread of the process, while RUSAGE_THREAD covers only the calling
    // thread. Their difference later isolates the engine's threads.
    if (getrusage(RUSAGE_SELF, &process) != 0 || getrusage(RUSAGE_THREAD, &thread) != 0)
        Fail("getrusage");
    u.wall = std::chrono::steady_clock::now();
    u.processNs = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
    u.threadNs = CpuNs(CLOCK_THREAD_CPUTIME_ID);
    // ru_nvcsw counts voluntary switches (waits) and ru_nivcsw counts involuntary ones
    // (preemptions).
    u.processWaits = process.ru_nvcsw;
    u.processPreempted = process.ru_nivcsw;
    u.threadWaits = thread.ru_nvcsw;
    u.threadPreempted = thread.ru_nivcsw;
    u.stealMs = StealMs();
    return u;
}

#endif

double Seconds(const Usage &a, const Usage &b)
{
    return std::chrono::duration<double>(b.wall - a.wall).count();
}

// Steal over an interval is known only when both samples read it.
std::string StealText(const Usage &a, const Usage &b)
{
    if (a.stealMs < 0 || b.stealMs < 0)
        return "not known";
    return std::to_string(b.stealMs - a.stealMs) + " ms";
}

double Ms(int64_t ns)
{
    return static_cast<double>(ns) / 1e6;
}

// A zero denominator gives 0 instead of dividing, for example when no frames were recorded or no
// switches happened.
double Ratio(int64_t a, int64_t b)
{
    return b ? static_cast<double>(a) / static_cast<double>(b) : 0;
}

// Samples of one run. Sized before output starts: the frame observer only
// stores into it, from the output thread; the count publishes the entries.
class Recorder {
public:
    struct Frame {
        int64_t firstCallNs;
        int64_t breakNs;
        int64_t markNs;
        uint16_t length;
    };

    // The vector is filled to capacity up front. OnFrame only overwrites slot n and never
    // allocates on the output thread.
    explicit Recorder(size_t capacity) : frames_(capacity) {}

    // Output thread, under the adapter's lock.
    void OnFrame(const DecodedFrame &f)
    {
        // Only the output thread writes the count, so a relaxed read of its own value is enough.
        // Once the buffer is full, further frames are only counted as dropped.
        const size_t n = frameCount_.load(std::memory_order_relaxed);
        if (n == frames_.size()) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        frames_[n] = {f.firstCallNs, f.breakNs, f.markAfterBreakNs, f.length};
        // The release store publishes the entry just written to any reader that acquires the
        // count.
        frameCount_.store(n + 1, std::memory_order_release);
    }

    // Once the adapter is closed.
    std::vector<Frame> Frames() const
    {
        // The acquire load pairs with OnFrame's release store. The copy holds exactly the entries
        // written.
        return {frames_.begin(), frames_.begin() + static_cast<ptrdiff_t>(frameCount_.load(
                                                       std::memory_order_acquire))};
    }
    uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::vector<Frame> frames_;
    std::atomic<size_t> frameCount_{0};
    std::atomic<uint64_t> dropped_{0};
};

struct Summary {
    int64_t min = 0, median = 0, p99 = 0, max = 0;
    size_t n = 0;
};

// Uses nearest rank: adding 0.999999 takes the ceiling of q·n, which is clamped to [1, n] and used
// as index r−1. For example, with n 5, the median is 2.5 + 0.999999 → 3 → v[2]; with n 200, p99 is
// 198 → v[197]. Empty input returns n 0 with all values 0.
Summary Summarize(std::vector<int64_t> v)
{
    Summary s;
    s.n = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    auto rank = [&](double q) {
        size_t r = static_cast<size_t>(q * static_cast<double>(v.size()) + 0.999999);
        return v[std::clamp<size_t>(r, 1, v.size()) - 1];
    };
    s.min = v.front();
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = v.back();
    return s;
}

// This is the column width that keeps the labels of every report line aligned.
constexpr int Label = 28;

void PrintSummary(const char *what, const std::vector<int64_t> &values, bool withMin)
{
    // Values are in nanoseconds and printed in milliseconds, with the sample count.
    const Summary s = Summarize(values);
    if (s.n == 0) {
        std::printf("  %-*s no samples\n", Label, what);
        return;
    }
    std::printf("  %-*s ", Label, what);
    if (withMin)
        std::printf("min %.3f  ", Ms(s.min));
    std::printf("median %.3f  p99 %.3f  max %.3f ms  (n %zu)\n", Ms(s.median), Ms(s.p99), Ms(s.max),
                s.n);
}

// Distance of each spacing from the set interval.
std::vector<int64_t> IntervalDeviations(const std::vector<int64_t> &times, int delayMs)
{
    std::vector<int64_t> out;
    for (size_t i = 1; i < times.size(); ++i)
        out.push_back(std::llabs(times[i] - times[i - 1] - int64_t{delayMs} * 1'000'000));
    return out;
}

// Every driver report bumps this counter, and a nonzero count at the end makes main return 1.
std::atomic<uint64_t> g_reports{0};

// Break-to-break gaps shorter than the frame before them needs on the line.
size_t GapsShorterThanTheLine(const std::vector<int64_t> &starts, int slots)
{
    // The line time is 2 ms plus FramePacer::SlotsTime for the slot count. Each spacing under it
    // adds 1 through the bool-to-integer conversion.
    const int64_t lineNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(2ms + FramePacer::SlotsTime(slots))
            .count();
    size_t n = 0;
    for (size_t i = 1; i < starts.size(); ++i)
        n += starts[i] - starts[i - 1] < lineNs;
    return n;
}

// One run at one frame delay on one adapter kind, as the window opens,
// sends and closes. False when the adapter saw anything but clean frames.
bool Run(VirtualDriver &driver, uint8_t kind, int delayMs, int seconds)
{
    // Any kind other than itDMXOpen uses the Pro adapter.
    VirtualAdapter &adapter = kind == itDMXOpen ? driver.OpenAdapter() : driver.ProAdapter();
    const char *name = kind == itDMXOpen ? "DMX Open" : "DMX Pro";
    // Twice the expected count leaves room for any stray frame.
    Recorder rec(static_cast<size_t>(seconds) * 1000 / static_cast<size_t>(delayMs) * 2 + 64);
    // The earlier counters are taken so that protocol errors from previous runs on this adapter
    // are subtracted.
    const VirtualStats before = adapter.Stats();

    ApplyDefaultSettings();
    // The settings are reset and the delay and kind globals set before the session is built and
    // opened, so the session sees this run's values.
    FrameDelay = delayMs;
    InterfaceType = kind;
    OutputSession session;
    // The observer is installed before Open so the first frame is recorded. It refers to rec, so
    // it is cleared again before rec goes out of scope.
    adapter.SetFrameObserver([&rec](const DecodedFrame &f) { rec.OnFrame(f); });
    // The start sample comes before Open, so the CPU spent opening counts towards the run.
    const Usage start = Usage::Now();
    if (FT_STATUS status = session.Open({adapter.Description(), adapter.Serial()}, kind);
        status != ftd::Ok) {
        std::fprintf(stderr, "%s: open failed with status %u\n", name, status);
        return false;
    }

    // The operator's side: a full frame of new levels every 20 ms, as a
    // running chase or a dragged fader bank would write them.
    uint8_t step = 0;
    const auto end = start.wall + std::chrono::seconds(seconds);
    // Deadlines advance from the start time, not from each wake, so a late wake does not push the
    // later writes back. Every channel gets step+ch, which wraps at 256 and changes every channel
    // each time.
    for (auto next = start.wall + 20ms; next < end; next += 20ms) {
        std::this_thread::sleep_until(next);
        ++step;
        for (int ch = 1; ch <= ChannelCount; ++ch)
            OutputFrame.Set(ch, static_cast<uint8_t>(step + ch));
    }
    // The last deadline lies before end, so this sleep pads the run to its full length.
    std::this_thread::sleep_until(end);

    // Frames are stopped before the stop sample is taken, and the priority text is read while the
    // session is still open.
    session.StopFrames();
    const Usage stop = Usage::Now();
    const std::string priority = session.PriorityText();
    session.Close();
    // Once this returns, the output thread no longer touches rec, so reading it below does not
    // race.
    adapter.SetFrameObserver(nullptr); // takes the adapter's lock: the samples are ours now
    const VirtualStats after = adapter.Stats();

    const std::vector<Recorder::Frame> frames = rec.Frames();
    std::vector<int64_t> firstCalls, breaks, marks;
    size_t shortFrames = 0;
    for (const Recorder::Frame &f : frames) {
        firstCalls.push_back(f.firstCallNs);
        // Any frame whose slot count differs from FrameSlots is counted as short.
        if (f.length != FrameSlots)
            ++shortFrames;
        // Break and mark-after-break lengths are collected only for the DMX Open kind.
        if (kind == itDMXOpen) {
            breaks.push_back(f.breakNs);
            marks.push_back(f.markNs);
        }
    }
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < firstCalls.size(); ++i)
        gaps.push_back(firstCalls[i] - firstCalls[i - 1]);

    const double wallS = Seconds(start, stop);
    std::printf("%s, FrameDelay %d ms, %.1f s (%s)\n", name, delayMs, wallS, priority.c_str());
    std::printf("  %-*s %zu (session counted %llu sent, %llu failed, %llu skipped; expected "
                "about %.0f)\n",
                Label, "frames sent", frames.size(),
                static_cast<unsigned long long>(session.FramesSent()),
                static_cast<unsigned long long>(session.FramesFailed()),
                static_cast<unsigned long long>(session.FramesSkipped()), wallS * 1000.0 / delayMs);
    PrintSummary("frame interval deviation", IntervalDeviations(firstCalls, delayMs), false);
    PrintSummary("first call to first call", gaps, true);
    if (kind == itDMXOpen) {
        std::printf("  %-*s %zu\n", Label, "gaps under the line time",
                    GapsShorterThanTheLine(firstCalls, FrameSlots));
        PrintSummary("break", breaks, true);
        PrintSummary("mark after break", marks, true);
    }
    // The engine is everything but this thread, which writes the levels.
    const int64_t writerNs = stop.threadNs - start.threadNs;
    const int64_t engineNs = stop.processNs - start.processNs - writerNs;
    const int64_t engineWaits =
        stop.processWaits - start.processWaits - (stop.threadWaits - start.threadWaits);
    const int64_t enginePreempted = stop.processPreempted - start.processPreempted -
                                    (stop.threadPreempted - start.threadPreempted);
    std::printf("  %-*s %.3f ms/s: engine %.3f ms/s, level writer %.3f ms/s\n", Label,
                "CPU while sending", Ms(engineNs + writerNs) / wallS, Ms(engineNs) / wallS,
                Ms(writerNs) / wallS);
    // Waits and preemptions are divided by recorded frames. CPU per switch is engine ns over
    // switches·1000, which gives µs.
    if (start.switchesKnown)
        std::printf("  %-*s %.2f waits and %.2f preemptions per frame, %.0f us CPU per switch; "
                    "steal %s\n",
                    Label, "output thread", Ratio(engineWaits, static_cast<int64_t>(frames.size())),
                    Ratio(enginePreempted, static_cast<int64_t>(frames.size())),
                    Ratio(engineNs, (engineWaits + enginePreempted) * 1000),
                    StealText(start, stop).c_str());
    else
        std::printf("  %-*s context switches not known here\n", Label, "output thread");
    // Protocol errors are counted over this run only, while writeAfterClose is read from the
    // latest counters.
    const uint64_t protocolErrors = after.protocolErrors - before.protocolErrors;
    if (protocolErrors || after.writeAfterClose || shortFrames || rec.Dropped())
        std::printf("  PROBLEMS: protocol errors %llu, write after close %s, short frames %zu, "
                    "samples dropped %llu\n",
                    static_cast<unsigned long long>(protocolErrors),
                    after.writeAfterClose ? "yes" : "no", shortFrames,
                    static_cast<unsigned long long>(rec.Dropped()));
    // Dropped samples are reported above but do not make the run fail.
    return protocolErrors == 0 && !after.writeAfterClose && shortFrames == 0;
}

// No adapter open: the session has no thread then.
void Idle(int seconds)
{
    // Only the process's CPU and switches over a plain sleep are measured.
    const Usage start = Usage::Now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage stop = Usage::Now();
    const double wallS = Seconds(start, stop);
    std::printf("Idle (no adapter open), %.1f s\n", wallS);
    std::printf("  %-*s %.3f ms/s", Label, "CPU while idle",
                Ms(stop.processNs - start.processNs) / wallS);
    if (start.switchesKnown)
        std::printf(", %.1f context switches/s",
                    static_cast<double>(stop.processWaits - start.processWaits +
                                        stop.processPreempted - start.processPreempted) /
                        wallS);
    std::printf("\n");
}

// What this machine gives any thread that sleeps to absolute deadlines
// every 30 ms and then wakes another one: the floor under the engine's
// pacing, latency and CPU figures.
void MachineReference(int seconds)
{
    constexpr int delayMs = 30;
    // This is one slot per 30 ms wake, plus one.
    const size_t capacity = static_cast<size_t>(seconds) * 1000 / delayMs + 1;
    std::vector<int64_t> wakes, handovers;
    wakes.reserve(capacity);
    handovers.reserve(capacity);
    std::mutex mutex;
    std::condition_variable changed;
    // The main thread sets notifiedAt to its wake time and the waiter resets it to −1 after
    // recording. If the main thread wakes again before the waiter has run, the older time is
    // overwritten and only the latest handover is measured.
    int64_t notifiedAt = -1; // under mutex; -1 when nothing is pending
    bool done = false;
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // The predicate guards against spurious wakeups. A pending handover is recorded before
            // done is honoured, and the waiter returns only once nothing is pending.
            changed.wait(lock, [&] { return notifiedAt >= 0 || done; });
            if (notifiedAt < 0)
                return;
            handovers.push_back(SteadyNowNs() - notifiedAt);
            notifiedAt = -1;
        }
    });

    const Usage start = Usage::Now();
    const auto end = start.wall + std::chrono::seconds(seconds);
    // Unlike Run's loop, this one uses <=, so a deadline falling exactly on end still fires.
    for (auto next = start.wall + std::chrono::milliseconds(delayMs); next <= end;
         next += std::chrono::milliseconds(delayMs)) {
        std::this_thread::sleep_until(next);
        const int64_t now = SteadyNowNs();
        wakes.push_back(now);
        {
            std::lock_guard lock(mutex);
            notifiedAt = now;
        }
        changed.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        // done is set under the mutex before notifying, so the waiter cannot check the predicate
        // between the store and the notify and then sleep forever.
        done = true;
    }
    changed.notify_one();
    waiter.join();
    // The stop sample follows the join, so the waiter's whole CPU time falls inside the interval.
    const Usage stop = Usage::Now();

    const double wallS = Seconds(start, stop);
    const int64_t cpuNs = stop.processNs - start.processNs;
    // All switches of the process are summed here, with no thread subtracted, since both threads
    // form the reference.
    const int64_t switches =
        stop.processWaits - start.processWaits + stop.processPreempted - start.processPreempted;
    std::printf("Machine reference: a bare thread waking every %d ms and waking a second "
                "one, %.1f s\n",
                delayMs, wallS);
    PrintSummary("wake interval deviation", IntervalDeviations(wakes, delayMs), false);
    PrintSummary("notify to wake", handovers, false);
    std::printf("  %-*s %.3f ms/s", Label, "CPU", Ms(cpuNs) / wallS);
    if (start.switchesKnown)
        std::printf(", %.0f us CPU per switch", Ratio(cpuNs, switches * 1000));
    std::printf("; steal %s\n", StealText(start, stop).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }

    VirtualDriver driver;
    SetActiveDriver(&driver);
    // Each report is printed to stderr and counted.
    SetDeviceReportSink([](const std::string &text) {
        g_reports.fetch_add(1, std::memory_order_relaxed);
        std::fprintf(stderr, "driver report: %s\n", text.c_str());
    });

    std::printf("engine_bench: %u hardware threads, %d s per run, %d s idle\n",
                std::thread::hardware_concurrency(), options.seconds, options.idleSeconds);

    bool clean = true;
    // The kinds always run in the order DMX Open, then DMX Pro, each at 30 ms and then 40 ms,
    // unless --kind excludes one.
    for (uint8_t kind : {itDMXOpen, itDMXPro}) {
        if ((kind == itDMXOpen && !options.open) || (kind == itDMXPro && !options.pro))
            continue;
        for (int delay : {30, 40})
            clean = Run(driver, kind, delay, options.seconds) && clean;
    }
    // The idle phase and the reference run after the sends, with no adapter open.
    Idle(options.idleSeconds);
    MachineReference(options.seconds);
    SetActiveDriver(nullptr);

    const uint64_t reports = g_reports.load(std::memory_order_relaxed);
    if (reports)
        std::printf("driver reports: %llu\n", static_cast<unsigned long long>(reports));
    // The exit status is 0 only when every run was clean and no driver report arrived, 1
    // otherwise, and 2 for bad arguments.
    return clean && reports == 0 ? 0 : 1;
}
