// SPDX-License-Identifier: Apache-2.0
#include "send/sender.h"

#include "core/adapter_connection.h"
#include "core/global.h"
#include "core/network_output.h"
#include "core/output_session.h"
#include "core/output_status.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <system_error>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view ProgramName = "pelmar-send";

// Everything the sender prints goes through here: the output thread's
// reports, the input reader's complaints and the main thread's lines.
class SendConsole {
public:
    SendConsole(std::ostream &out, std::ostream &err) : out_(out), err_(err) {}

    void Out(std::string_view line)
    {
        std::lock_guard lock(mutex_);
        out_ << line << '\n';
    }
    void Error(std::string_view line)
    {
        std::lock_guard lock(mutex_);
        err_ << ProgramName << ": " << line << std::endl;
    }
    // The report sink; any thread.
    void DriverReport(const std::string &text)
    {
        std::lock_guard lock(mutex_);
        // Only reports made on the holding thread are kept back, and they are not counted. Reports
        // from any other thread, such as the output thread, still print and count at once.
        if (holding_ && std::this_thread::get_id() == holder_) {
            held_.push_back(text);
            return;
        }
        // This count decides seDriverFailure in RunList and RunSend, so any report that reaches
        // this point fails the run, even if it later recovers.
        ++driverFailures_;
        err_ << ProgramName << ": driver error: " << text << std::endl;
    }
    // Reports of a step that is explained in one message of its own; only
    // the calling thread's (the output thread may already be reporting).
    void HoldDriverReports()
    {
        std::lock_guard lock(mutex_);
        // Reports stay held until ReleaseDriverReports. The caller must release them on the same
        // path, or later reports from this thread are swallowed.
        holding_ = true;
        holder_ = std::this_thread::get_id();
    }
    std::vector<std::string> ReleaseDriverReports()
    {
        std::lock_guard lock(mutex_);
        // The returned reports are neither printed nor counted. The caller either folds them into
        // one message or passes each back to DriverReport, which prints and counts it.
        holding_ = false;
        return std::move(held_);
    }
    int DriverFailures() const
    {
        std::lock_guard lock(mutex_);
        return driverFailures_;
    }
    void Flush()
    {
        std::lock_guard lock(mutex_);
        out_.flush();
    }

private:
    // This is mutable so the const DriverFailures can lock it.
    mutable std::mutex mutex_;
    std::ostream &out_;
    std::ostream &err_;
    bool holding_ = false;
    std::thread::id holder_;
    std::vector<std::string> held_;
    int driverFailures_ = 0;
};

// The driver and the report sink for one run; both are process-wide.
class DriverScope {
public:
    // The sink lambda keeps a reference to the console, so the console must outlive this scope.
    // RunList and RunSend declare the console first, so it is destroyed after the scope.
    DriverScope(FtdiDriver *driver, SendConsole &console) : previous_(ActiveDriver())
    {
        SetActiveDriver(driver);
        SetDeviceReportSink([&console](const std::string &text) { console.DriverReport(text); });
    }
    ~DriverScope()
    {
        // The sink is cleared before the previous driver is restored, so no report can reach a
        // console that is about to go away.
        SetDeviceReportSink({});
        SetActiveDriver(previous_);
    }
    DriverScope(const DriverScope &) = delete;
    DriverScope &operator=(const DriverScope &) = delete;

private:
    FtdiDriver *previous_;
};

// The text with every byte a terminal could take for a command (control
// bytes, and any byte outside ASCII) written as \xNN, and \ as \\.
std::string Escaped(std::string_view text)
{
    // Each escaped byte becomes \x and two hex digits, high nibble first. For example, ESC (0x1B)
    // gives \x1B through Hex[1] and Hex[0xB]. A backslash is doubled so an escape can be told
    // apart from literal text.
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            escaped += "\\x";
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Splits what the input brings into lines and writes each line's levels
// into the live frame, until it is closed; reading thread, Close any thread.
class LineInput {
public:
    // Bytes past this length are dropped and the line is marked overlong. The whole line is then
    // rejected at its newline, never applied in part.
    static constexpr size_t MaxLine = 65536;

    explicit LineInput(SendConsole &console) : console_(console) {}

    // False once closed: nothing more is applied or said.
    bool Feed(const char *bytes, size_t n)
    {
        // Holding gate_ for the whole chunk makes Close wait for a Feed already in progress. Once
        // Close returns, no level from a later Feed can land.
        std::lock_guard lock(gate_);
        if (closed_)
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (bytes[i] != '\n') {
                if (pending_.size() < MaxLine)
                    pending_.push_back(bytes[i]);
                else
                    overlong_ = true;
                continue;
            }
            if (overlong_) {
                // Line() is skipped for an overlong line, so its number is counted here to keep
                // later line numbers right.
                ++lineNumber_;
                Reject("longer than " + std::to_string(MaxLine) + " characters");
            } else {
                Line(pending_);
            }
            // The state is reset after every newline, so one overlong line does not taint the
            // next.
            pending_.clear();
            overlong_ = false;
        }
        return true;
    }
    // End of input: the last levels stay on.
    void End()
    {
        std::lock_guard lock(gate_);
        if (closed_)
            return;
        // A last line without a trailing newline is still applied or rejected. Levels written
        // earlier stay in OutputFrame after input ends.
        if (overlong_) {
            ++lineNumber_;
            Reject("longer than " + std::to_string(MaxLine) + " characters");
        } else if (!pending_.empty()) {
            Line(pending_);
        }
    }
    void Fail(const std::string &error)
    {
        std::lock_guard lock(gate_);
        // failed_ is set even after Close, so RunSend still learns of the failure. Only the
        // message is suppressed.
        failed_ = true;
        if (!closed_)
            console_.Error(error);
    }
    // No level change and no message after it returns.
    void Close()
    {
        std::lock_guard lock(gate_);
        closed_ = true;
    }
    // These are atomics, so other threads read them without taking gate_.
    int Rejected() const { return rejected_.load(); }
    bool Failed() const { return failed_.load(); }

private:
    void Line(std::string_view text)
    {
        ++lineNumber_;
        // A line that is empty or all blanks (including a lone \r), or a line whose first
        // non-blank is #, counts for numbering but is neither applied nor rejected.
        size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || text[first] == '#')
            return;
        // levels_ is reused between lines to keep its allocation. ParseLevels signals success with
        // an empty error.
        levels_.clear();
        std::string error = ParseLevels(text, levels_);
        if (!error.empty()) {
            Reject(error);
            return;
        }
        // The levels are written into the shared OutputFrame, which the output session sends from.
        // A line takes effect on the next frame.
        ApplyLevels(levels_, OutputFrame);
    }
    void Reject(const std::string &error)
    {
        // Each rejection feeds the seBadInput exit. The error is escaped because it may quote raw
        // input bytes.
        ++rejected_;
        console_.Error("standard input line " + std::to_string(lineNumber_) + ": " +
                       Escaped(error) + " (line skipped)");
    }

    SendConsole &console_;
    std::mutex gate_;
    bool closed_ = false; // under gate_
    // pending_, overlong_, levels_ and lineNumber_ are touched only inside Feed and End, under
    // gate_.
    std::string pending_;
    bool overlong_ = false;
    std::vector<LevelAssignment> levels_;
    int lineNumber_ = 0;
    std::atomic<int> rejected_{0};
    std::atomic<bool> failed_{false};
};

// Reads level lines from a file descriptor on its own thread and writes
// them into the live frame; ends when it is destroyed.
class LevelReader {
public:
    // LineInput is shared so the detached Windows thread can keep using it after this reader is
    // gone. On POSIX, done_ is a stop pipe whose read end wakes the poll in Run.
    LevelReader(int fd, SendConsole &console)
        : input_(std::make_shared<LineInput>(console))
#ifndef _WIN32
          ,
          fd_(fd)
#endif
    {
#ifdef _WIN32
        // A read on a pipe or the console cannot be cut short here, so the
        // thread is let go: once closed, the input applies and says nothing
        // more, and the thread ends with the input or the process.
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        if (handle == INVALID_HANDLE_VALUE) {
            input_->Fail("standard input is not open");
            return;
        }
        std::thread([input = input_, handle] { ReadAll(*input, handle); }).detach();
#else
        // Without the stop pipe no thread starts. Failed() then returns true, and RunSend ends
        // with seSystem unless an earlier status takes precedence.
        if (!done_.Valid()) {
            input_->Fail("cannot watch standard input: no pipe");
            return;
        }
        // The thread uses this object; Finish joins it before any member is destroyed.
        thread_ = std::thread([this] { Run(); });
#endif
    }
    ~LevelReader()
    {
        Finish();
    }
    // Ends the reading; no level changes after it returns.
    void Finish()
    {
        // Close comes first so any Feed in flight completes and later ones change nothing. Then
        // the stop is requested and the thread joined. A second call does not join again, since
        // joinable is false by then.
        input_->Close();
#ifndef _WIN32
        done_.Request();
        if (thread_.joinable())
            thread_.join();
#endif
    }
    LevelReader(const LevelReader &) = delete;
    LevelReader &operator=(const LevelReader &) = delete;

    // Lines rejected and whether reading failed; any thread.
    int Rejected() const
    {
        return input_->Rejected();
    }
    bool Failed() const
    {
        return input_->Failed();
    }

private:
#ifdef _WIN32
    static void ReadAll(LineInput &input, HANDLE handle)
    {
        char buffer[4096];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
                const DWORD error = GetLastError();
                // A writer that has gone counts as the normal end of input, so End still applies a
                // final unterminated line.
                if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                    break; // the writer has gone: end of input
                input.Fail("cannot read standard input: " +
                           std::system_category().message(static_cast<int>(error)));
                return;
            }
            if (n == 0) // end of a file, or Ctrl+Z on the console
                break;
            // Feed returns false once the input is closed, so the thread leaves without touching
            // input again.
            if (!input.Feed(buffer, n))
                return;
        }
        input.End();
    }
#else
    void Run()
    {
        char buffer[4096];
        while (true) {
            // The stop pipe is watched beside the input with no timeout. It is checked first, so a
            // stop wins even when input is also ready.
            pollfd fds[2] = {{fd_, POLLIN, 0}, {done_.ReadFd(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                input_->Fail(std::string("cannot wait for standard input: ") +
                             std::strerror(errno));
                return;
            }
            if (fds[1].revents)
                return;
            // POLLNVAL means the descriptor is not open, and polling it again would loop forever.
            if (fds[0].revents & POLLNVAL) {
                input_->Fail("standard input is not open");
                return;
            }
            if (!fds[0].revents)
                continue;
            // Hang-up or error events also lead here. read then returns 0 (end) or fails with
            // errno, and both are handled below.
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n < 0) {
                // EAGAIN is retried because a non-blocking input may report readiness without
                // data.
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                input_->Fail(std::string("cannot read standard input: ") + std::strerror(errno));
                return;
            }
            if (n == 0) {
                input_->End();
                return;
            }
            // Feed's result is ignored here. After Close, the stop pipe ends the loop at the next
            // poll.
            input_->Feed(buffer, static_cast<size_t>(n));
        }
    }
#endif

    std::shared_ptr<LineInput> input_;
#ifndef _WIN32
    const int fd_;
    StopRequest done_;
    std::thread thread_;
#endif
};

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// For a description DMX with an empty serial, this gives "DMX" (no serial, followed by the text of
// KindName(kind)).
std::string Describe(const ListedAdapter &a, uint8_t kind)
{
    std::string text = Quoted(a.description) + " (";
    text += a.serial.empty() ? std::string("no serial") : "serial " + a.serial;
    text += ", ";
    text += KindName(kind);
    return text + ")";
}

// This returns null unless the driver is the virtual one. Otherwise it returns the first of its
// two adapters that has been opened at least once, so only one wire summary is ever printed.
VirtualAdapter *OpenedVirtualAdapter(FtdiDriver *driver)
{
    auto *virtualDriver = dynamic_cast<VirtualDriver *>(driver);
    if (!virtualDriver)
        return nullptr;
    for (VirtualAdapter *a : {&virtualDriver->OpenAdapter(), &virtualDriver->ProAdapter()})
        if (a->Stats().opens > 0)
            return a;
    return nullptr;
}

// last.length includes the start code, so at most length - 1 channels follow it. A 513-byte frame
// shows channels 1-8, a 4-byte frame channels 1-3, and a 1-byte frame shows none.
std::string WireSummary(const VirtualAdapter &adapter)
{
    constexpr int ShownLevels = 8;
    const VirtualStats s = adapter.Stats();
    std::ostringstream text;
    text << "wire: " << s.frames << " frames decoded";
    DecodedFrame last;
    if (adapter.LastFrame(last)) {
        text << ", last " << last.length << " bytes, start code " << int(last.data[0]);
        int shown = std::min(ShownLevels, last.length - 1);
        if (shown > 0) {
            text << ", channels 1-" << shown << ":";
            for (int channel = 1; channel <= shown; ++channel)
                text << ' ' << int(last.data[channel]);
        }
    }
    text << ", " << s.protocolErrors << " protocol errors, " << s.closingMessages
         << " closing messages";
    if (s.writeAfterClose)
        text << ", CALLS AFTER THE CLOSE";
    return text.str();
}

std::string WhereToLook(FtdiDriver *driver)
{
    // A null driver means no library was loaded, so the hint points to the virtual adapters
    // instead of --list.
    return driver ? " (pelmar-send --list shows the adapters)"
                  : " (no FTDI driver library was found; --virtual-adapters adds the virtual "
                    "adapters)";
}

// Waits as StopRequest::WaitUntil does, with the output status on standard
// error once a second.
void WaitPrintingStatus(const OutputSession &output, uint8_t kind, const StopRequest &stop,
                        std::optional<Clock::time_point> deadline, SendConsole &console)
{
    FrameRateMeter meter;
    // The meter is sampled before the first wait, so the first rate printed covers about one
    // second.
    meter.Sample(Clock::now(), output.FramesSent());
    for (auto next = Clock::now() + std::chrono::seconds(1);; next += std::chrono::seconds(1)) {
        // When the deadline falls at or before the next tick, the last wait targets the deadline
        // and returns without printing. With a 2.5 s deadline, status prints at 1 s and 2 s, and
        // the third wait ends at 2.5 s.
        const bool last = deadline && *deadline <= next;
        // This returns on a stop or at the deadline. With no deadline, it loops until a stop
        // arrives.
        if (stop.WaitUntil(last ? deadline : next) || last)
            return;
        meter.Sample(Clock::now(), output.FramesSent());
        console.Error("status: " + StatusLine(DescribeOutput(output, meter.FramesPerSecond(), false,
                                                             CurrentOutputSettings(kind))));
    }
}

// The same CID on every run on one host (a receiver sees one source, not a
// new one per run), made from the host name: an RFC 9562 version 8 UUID.
Cid SenderCid(const std::string &host)
{
    Cid cid;
    // These are the 64-bit FNV-1a offset basis and prime. The hash carries on from the first half
    // into the second, and the XOR with half keeps the two halves from repeating.
    uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a, continued over both halves
    const std::string text = "pelmar-send/" + host;
    for (size_t half = 0; half < 2; ++half) {
        for (char c : text) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 0x100000001b3ull;
        }
        hash ^= half;
        for (size_t i = 0; i < 8; ++i)
            cid[half * 8 + i] = static_cast<uint8_t>(hash >> (8 * i));
    }
    // The high nibble of byte 6 is set to 8, the UUID version.
    cid[6] = static_cast<uint8_t>((cid[6] & 0x0F) | 0x80);
    // The top two bits of byte 8 are set to 10, the RFC 9562 variant.
    cid[8] = static_cast<uint8_t>((cid[8] & 0x3F) | 0x80);
    return cid;
}

NetworkTarget TargetOf(const SendOptions &options)
{
    NetworkTarget target;
    // options.kind must be set; RunSend calls this only for a network kind.
    target.kind = *options.kind;
    target.interfaceAddress = options.interfaceAddress;
    target.destination = options.destination;
    // Without --universe, sACN starts at its lowest universe, and other kinds use port address 0.
    target.universe = options.universe.value_or(target.kind == itSACN ? SacnMinUniverse : 0);
    const std::string host = HostName();
    target.source.cid = SenderCid(host);
    // An empty host name still gives a source name.
    target.source.SetName(host.empty() ? "pelmar-send" : "pelmar-send on " + host);
    target.source.priority = static_cast<uint8_t>(options.priority.value_or(SacnDefaultPriority));
    return target;
}

} // namespace

int RunListNodes(const SendOptions &options, const SendIo &io)
{
    SendConsole console(io.out, io.err);
    std::string error;
    // Nodes get two seconds to answer. A failure to poll at all is treated like an output that
    // cannot be opened.
    const auto nodes = PollArtNetNodes(options.interfaceAddress, options.destination,
                                       std::chrono::seconds(2), error);
    if (!error.empty()) {
        console.Error(error);
        return seOpenFailed;
    }
    if (nodes.empty()) {
        console.Out("no Art-Net nodes answered");
    } else {
        auto row = [&](std::string_view address, std::string_view name, std::string_view ports,
                       std::string_view longName) {
            std::ostringstream line;
            // setw applies only to the next value written, so each column sets it again. An
            // overlong value pushes later columns right rather than being cut.
            line << std::left << std::setw(17) << address << std::setw(20) << name << std::setw(24)
                 << ports << longName;
            console.Out(line.str());
        };
        row("address", "short name", "ports (net:sub:uni)", "long name");
        for (const ArtNetNode &node : nodes) {
            std::string ports;
            for (uint16_t port : node.outputPorts)
                ports += (ports.empty() ? "" : " ") + ArtNetPortAddressText(port);
            row(Ipv4Text(node.address), node.shortName, ports.empty() ? "-" : ports, node.longName);
        }
    }
    console.Flush();
    return seOk;
}

std::vector<ListedAdapter> ListAdapters()
{
    std::vector<ListedAdapter> adapters;
    // DeviceCount and DeviceListText are process-wide values that each driver query fills. A
    // failed count gives an empty list, which is reported as no adapters found.
    if (GetFTDeviceCount() != ftd::Ok)
        return adapters;
    const uint32_t count = DeviceCount;
    for (uint32_t index = 0; index < count; ++index) {
        ListedAdapter a;
        a.index = index;
        // Keep going after a failed query, but never pass on the text of
        // the previous adapter.
        if (GetFTDeviceDescription(index) == ftd::Ok)
            a.description = DeviceListText;
        else
            a.readable = false;
        if (GetFTDeviceSerialNo(index) == ftd::Ok)
            a.serial = DeviceListText;
        else
            a.readable = false;
        // A kind is set even for an unreadable entry, but FindAdapter skips such entries and
        // RunList prints them as "?".
        a.kind = IsProDescription(a.description) ? itDMXPro : itDMXOpen;
        adapters.push_back(std::move(a));
    }
    return adapters;
}

std::optional<ListedAdapter> FindAdapter(const std::vector<ListedAdapter> &adapters,
                                         const SendOptions &options, std::string &error)
{
    for (const auto &a : adapters) {
        if (!a.readable)
            continue;
        // A serial, when given, wins over a description. The first readable match is taken, so
        // duplicates resolve to the lowest index. With neither option set, nothing matches.
        if (options.serial ? a.serial == *options.serial
                           : options.description && a.description == *options.description)
            return a;
    }
    // When only a missing description is at fault, value_or("") makes the message quote an empty
    // name.
    error = options.serial ? "no adapter with serial " + Quoted(*options.serial)
                           : "no adapter described " + Quoted(options.description.value_or(""));
    return std::nullopt;
}

int RunList(FtdiDriver *driver, const SendIo &io)
{
    SendConsole console(io.out, io.err);
    DriverScope scope(driver, console);
    // The list is headed by the driver in use. A null driver is still listed, after a warning.
    const bool withVirtual = dynamic_cast<VirtualDriver *>(driver) != nullptr;
    if (!driver)
        console.Error("no FTDI driver library was found; --virtual-adapters adds the virtual "
                      "adapters");
    console.Out("driver: " + io.driverName + (withVirtual ? ", with the virtual adapters" : ""));

    const auto adapters = ListAdapters();
    if (adapters.empty()) {
        console.Out("no adapters found");
    } else {
        // The serial column is at least as wide as its header (6), plus a two-space gap.
        size_t serialWidth = 6;
        for (const auto &a : adapters)
            serialWidth = std::max(serialWidth, a.serial.size());
        auto row = [&](std::string_view index, std::string_view kind, std::string_view serial,
                       std::string_view description) {
            std::ostringstream line;
            line << std::left << std::setw(7) << index << std::setw(10) << kind
                 << std::setw(static_cast<int>(serialWidth) + 2) << serial << description;
            console.Out(line.str());
        };
        row("index", "kind", "serial", "description");
        for (const auto &a : adapters) {
            if (a.readable)
                row(std::to_string(a.index), KindName(a.kind), a.serial.empty() ? "-" : a.serial,
                    a.description);
            else
                row(std::to_string(a.index), "?", "?", "(cannot be read)");
        }
    }
    console.Flush();
    // Any driver report during listing fails the run, even though the list was printed.
    return console.DriverFailures() > 0 ? seDriverFailure : seOk;
}

int RunSend(const SendOptions &options, FtdiDriver *driver, const StopRequest &stop,
            const SendIo &io)
{
    SendConsole console(io.out, io.err);
    // The run waits on this stop, so without its pipe there is no way to end it.
    if (!stop.Valid()) {
        console.Error("cannot wait for a stop: no pipe");
        return seSystem;
    }
    DriverScope scope(driver, console);

    // The settings of the run, as the window would hold them.
    ApplyDefaultSettings();
    FrameDelay = options.delayMs;
    OutputFrame.SetStartCode(options.startCode);
    // A limitEnd of 0 sends full frames and leaves EndChannel at its default.
    LimitLength = options.limitEnd != 0;
    if (options.limitEnd != 0)
        EndChannel = options.limitEnd;
    // The initial levels are in place before the output opens, so even the first frame carries
    // them.
    ApplyLevels(options.levels, OutputFrame);

    const bool network = options.kind && IsNetworkKind(*options.kind);
    std::string error;
    std::optional<ListedAdapter> adapter;
    if (!network) {
        // Network kinds have no adapter to look up.
        adapter = FindAdapter(ListAdapters(), options, error);
        if (!adapter) {
            console.Error(error + WhereToLook(driver));
            return seNoAdapter;
        }
    }
    // A forced kind wins; otherwise the kind is read from the listed adapter's description.
    const uint8_t kind = network ? *options.kind : options.kind.value_or(adapter->kind);

    // The first frame goes at once: a short run still sends one.
    std::atomic<bool> failed{false};
    OutputSession::Options sessionOptions{.firstFrameAtOnce = true, .onFailureStreak = {}};
    if (!options.reopen)
        sessionOptions.onFailureStreak = [&] {
            failed = true;
            stop.Request();
        };
    OutputSession output(sessionOptions);
    output.SetReopenAfterUnplug(options.reopen);
    InterfaceType = kind;
    if (network) {
        const NetworkTarget target = TargetOf(options);
        const std::string why = output.OpenNetwork(target);
        if (!why.empty()) {
            console.Error(std::string("cannot open the ") + KindName(kind) + " output: " + why);
            return seOpenFailed;
        }
    } else {
        // Reports from this thread are held during the open. A failed open is then explained by
        // its first report alone, or by the status number when none came.
        console.HoldDriverReports();
        const FT_STATUS status = output.Open({adapter->description, adapter->serial}, kind);
        const auto openReports = console.ReleaseDriverReports();
        if (status != ftd::Ok) {
            std::string why = openReports.empty() ? "driver status " + std::to_string(status)
                                                  : openReports.front();
            console.Error("cannot open " + Describe(*adapter, kind) + ": " + why);
            return seOpenFailed;
        }
        // After a good open, the held reports are printed and counted as usual.
        for (const std::string &report : openReports) // the line set-up's, after a good open
            console.DriverReport(report);
    }
    const std::string described = network ? output.Adapter().description : Describe(*adapter, kind);
    const auto started = Clock::now();

    int rejectedLines = 0;
    bool inputFailed = false;
    {
        // The reader lives in this inner block, so its thread is finished before frames stop.
        std::optional<LevelReader> reader;
        if (options.readStdin)
            reader.emplace(io.inputFd, console);
        std::optional<Clock::time_point> deadline;
        if (options.durationSeconds > 0)
            deadline = started + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(options.durationSeconds));
        if (options.status)
            WaitPrintingStatus(output, kind, stop, deadline, console);
        else
            stop.WaitUntil(deadline);
        if (reader) {
            // Reading ends before frames stop, so no level changes during the close.
            reader->Finish(); // no level changes during the close
            rejectedLines = reader->Rejected();
            inputFailed = reader->Failed();
        }
    }

    // Frames end first, then a "DMX Pro" gets its closing message and the
    // adapter is closed.
    output.StopFrames();
    // The end time is taken before Close, so the closing message does not lower the rate.
    const auto stopped = Clock::now();
    output.Close();
    const uint64_t frames = output.FramesSent();

    const double seconds = std::chrono::duration<double>(stopped - started).count();
    std::ostringstream summary;
    // 300 frames in 10.000 s prints as 30.0 frames/s. A zero duration prints 0.0 rather than
    // dividing.
    summary << std::fixed << "sent " << frames << " frames in " << std::setprecision(3) << seconds
            << " s (" << std::setprecision(1) << (seconds > 0 ? frames / seconds : 0.0)
            << " frames/s) to " << described;
    if (const uint64_t lost = output.FramesFailed(); lost > 0)
        summary << "; " << lost << " frames failed";
    console.Out(summary.str());
    if (const VirtualAdapter *wire = OpenedVirtualAdapter(driver))
        console.Out(WireSummary(*wire));
    console.Flush();

    // The first matching status wins. An adapter failure beats driver reports, which beat a run
    // with no frames, then an input failure, then rejected lines. A run with rejected lines and a
    // driver report ends with seDriverFailure.
    if (failed)
        return seAdapterFailed;
    if (console.DriverFailures() > 0)
        return seDriverFailure;
    if (frames == 0)
        return seNoFrame;
    if (inputFailed)
        return seSystem;
    return rejectedLines > 0 ? seBadInput : seOk;
}
