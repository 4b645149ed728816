// SPDX-License-Identifier: Apache-2.0
#include "device/virtual_adapter.h"

#include "device/usb_location.h"
#include "device/usb_watch.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

// Nanoseconds on the steady clock. Only differences between two readings mean anything, as in
// breakNs and markAfterBreakNs.
int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// The byte that opens a Pro message; in the Start state any other byte counts as a protocol error.
constexpr uint8_t ProStart = 0x7E;
constexpr uint8_t ProEnd = 0xE7;
// A message with this label and a length of 1 to 513 becomes a frame. One with ProClosingLabel and
// a length of 0 only counts as a closing message.
constexpr uint8_t ProSendLabel = 6;
constexpr uint8_t ProClosingLabel = 5;

// When first is set, value becomes both min and max, replacing the zero-initialised stats. Later
// values only widen the range.
void Widen(int64_t value, int64_t &min, int64_t &max, bool first)
{
    if (first || value < min)
        min = value;
    if (first || value > max)
        max = value;
}

} // namespace

VirtualAdapter::VirtualAdapter(VirtualKind kind, std::string description, std::string serial,
                               uint32_t location)
    : kind_(kind), description_(std::move(description)), serial_(std::move(serial)),
      location_(location)
{
}

// Only an open handle becomes stale. An adapter that was closed when pulled out simply disappears
// from the list.
void VirtualAdapter::Unplug()
{
    std::lock_guard lock(mutex_);
    plugged_ = false;
    if (stats_.open)
        stale_ = true;
}

void VirtualAdapter::Plug()
{
    std::lock_guard lock(mutex_);
    plugged_ = true;
}

// Called under mutex_. Each call that reaches a stale handle is counted and answered with
// ftd::IoError.
bool VirtualAdapter::Lost(FT_STATUS &status)
{
    if (!stale_)
        return false;
    ++stats_.callsToLostHandle;
    status = ftd::IoError;
    return true;
}

// A ring of KeptCalls slots indexed by the running count. For example, the 300th call (callCount_
// 299) lands in slot 299 % 256 = 43.
void VirtualAdapter::Trace(VirtualCall call, int64_t at, uint32_t count)
{
    calls_[callCount_ % KeptCalls] = {call, at, count};
    ++callCount_;
}

// A stale handle does not block a new open after the adapter is plugged back. The reset of the
// break times and the Pro parser keeps a half-decoded frame from spanning two opens.
FT_STATUS VirtualAdapter::Open()
{
    std::lock_guard lock(mutex_);
    if (!plugged_)
        return ftd::DeviceNotFound;
    if (stats_.open && !stale_)
        return ftd::DeviceNotOpened; // a second open of the same device fails
    stale_ = false;
    Trace(VirtualCall::Open, SteadyNowNs(), 0);
    stats_.open = true;
    ++stats_.opens;
    breakOn_ = false;
    breakOnAt_ = breakOffAt_ = -1;
    proState_ = ProState::Start;
    return ftd::Ok;
}

// Traced even when it fails. Lost is not consulted, so closing a stale handle succeeds and clears
// the staleness.
FT_STATUS VirtualAdapter::Close()
{
    std::lock_guard lock(mutex_);
    Trace(VirtualCall::Close, SteadyNowNs(), 0);
    if (!stats_.open)
        return ftd::InvalidHandle;
    stale_ = false;
    stats_.open = false;
    ++stats_.closes;
    return ftd::Ok;
}

// The trace is written before any check, so calls that fail still appear in LastCalls.
FT_STATUS VirtualAdapter::SetBaudRate(uint32_t baud)
{
    std::lock_guard lock(mutex_);
    Trace(VirtualCall::BaudRate, SteadyNowNs(), baud);
    if (FT_STATUS lost; Lost(lost))
        return lost;
    if (!stats_.open)
        return ftd::InvalidHandle;
    stats_.baudRate = baud;
    return ftd::Ok;
}

FT_STATUS VirtualAdapter::SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits,
                                                 uint8_t parity)
{
    std::lock_guard lock(mutex_);
    Trace(VirtualCall::DataCharacteristics, SteadyNowNs(), 0);
    if (FT_STATUS lost; Lost(lost))
        return lost;
    if (!stats_.open)
        return ftd::InvalidHandle;
    stats_.wordLength = wordLength;
    stats_.stopBits = stopBits;
    stats_.parity = parity;
    return ftd::Ok;
}

FT_STATUS VirtualAdapter::SetBreakOn()
{
    std::lock_guard lock(mutex_);
    int64_t now = SteadyNowNs();
    Trace(VirtualCall::BreakOn, now, 0);
    if (FT_STATUS lost; Lost(lost))
        return lost;
    // A break call on a closed adapter is also flagged in writeAfterClose.
    if (!stats_.open) {
        stats_.writeAfterClose = true;
        return ftd::InvalidHandle;
    }
    if (kind_ == VirtualKind::Pro) {
        ++stats_.protocolErrors; // a message adapter is never sent a break
        return ftd::Ok;
    }
    breakOn_ = true;
    breakOnAt_ = now;
    breakOffAt_ = -1;
    return ftd::Ok;
}

FT_STATUS VirtualAdapter::SetBreakOff()
{
    std::lock_guard lock(mutex_);
    int64_t now = SteadyNowNs();
    Trace(VirtualCall::BreakOff, now, 0);
    if (FT_STATUS lost; Lost(lost))
        return lost;
    if (!stats_.open) {
        stats_.writeAfterClose = true;
        return ftd::InvalidHandle;
    }
    if (kind_ == VirtualKind::Pro) {
        ++stats_.protocolErrors;
        return ftd::Ok;
    }
    // breakOffAt_ is taken only when a break was on. A stray break off therefore leaves it at −1,
    // and the next write is counted as an error.
    if (breakOn_)
        breakOffAt_ = now;
    breakOn_ = false;
    return ftd::Ok;
}

FT_STATUS VirtualAdapter::Write(const void *buffer, uint32_t count, uint32_t *written)
{
    std::lock_guard lock(mutex_);
    int64_t now = SteadyNowNs();
    Trace(VirtualCall::Write, now, count);
    if (FT_STATUS lost; Lost(lost))
        return lost;
    if (written)
        *written = 0;
    if (!stats_.open) {
        stats_.writeAfterClose = true;
        return ftd::InvalidHandle;
    }
    ++stats_.writes;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    // For the Open kind, one write is one whole frame. For Pro, bytes go through the parser one at
    // a time, so a message may span writes or share one.
    if (kind_ == VirtualKind::Open) {
        FeedOpen(bytes, count, now);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            FeedProByte(bytes[i], now);
    }
    if (written)
        *written = count;
    return ftd::Ok;
}

void VirtualAdapter::FeedOpen(const uint8_t *bytes, uint32_t count, int64_t at)
{
    // A frame is a break, a mark and one write; anything else is noise.
    if (breakOn_ || breakOffAt_ < 0 || count == 0 || count > 513) {
        ++stats_.protocolErrors;
        return;
    }
    // For example, break on at 1000 ns, off at 1100 and a write at 1112 give breakNs 100 and
    // markAfterBreakNs 12.
    current_.firstCallNs = breakOnAt_;
    current_.breakNs = breakOffAt_ - breakOnAt_;
    current_.markAfterBreakNs = at - breakOffAt_;
    std::memcpy(current_.data.data(), bytes, count);
    // Clearing both times means a second write without a fresh break is rejected.
    breakOnAt_ = breakOffAt_ = -1;
    FinishFrame(static_cast<uint16_t>(count));
}

void VirtualAdapter::FeedProByte(uint8_t byte, int64_t at)
{
    // For example, 7E 06 02 00 00 FF E7 walks Start, Label (6), LenLo (2), LenHi (0), Data (00
    // FF), End. The result is a 2-byte frame.
    switch (proState_) {
    case ProState::Start:
        if (byte == ProStart) {
            current_.firstCallNs = at;
            proState_ = ProState::Label;
        } else {
            ++stats_.protocolErrors;
        }
        break;
    case ProState::Label:
        proLabel_ = byte;
        proState_ = ProState::LenLo;
        break;
    case ProState::LenLo:
        proLength_ = byte;
        proState_ = ProState::LenHi;
        break;
    case ProState::LenHi:
        // The length is little-endian: the low byte arrives first.
        proLength_ = static_cast<uint16_t>(proLength_ | (byte << 8));
        proFill_ = 0;
        // A zero length has no data bytes, so the parser goes straight to End.
        proState_ = proLength_ ? ProState::Data : ProState::End;
        break;
    case ProState::Data:
        // Bytes past 513 are consumed but not stored. The length check at End then rejects the
        // message.
        if (proFill_ < current_.data.size())
            current_.data[proFill_] = byte;
        if (++proFill_ == proLength_)
            proState_ = ProState::End;
        break;
    case ProState::End:
        // Whatever the end byte is, the parser returns to Start. A bad message costs only itself.
        proState_ = ProState::Start;
        if (byte != ProEnd) {
            ++stats_.protocolErrors;
        } else if (proLabel_ == ProSendLabel && proLength_ >= 1 && proLength_ <= 513) {
            // A Pro message carries no line timing, so both durations are recorded as zero.
            current_.breakNs = current_.markAfterBreakNs = 0;
            FinishFrame(proLength_);
        } else if (proLabel_ == ProClosingLabel && proLength_ == 0) {
            ++stats_.closingMessages;
        } else {
            ++stats_.protocolErrors;
        }
        break;
    }
}

void VirtualAdapter::FinishFrame(uint16_t length)
{
    // first is read before the count is incremented, so only the very first frame resets the min
    // and max.
    bool first = stats_.frames == 0;
    current_.length = length;
    current_.number = ++stats_.frames;
    if (kind_ == VirtualKind::Open) {
        Widen(current_.breakNs, stats_.minBreakNs, stats_.maxBreakNs, first);
        Widen(current_.markAfterBreakNs, stats_.minMarkNs, stats_.maxMarkNs, first);
    }
    // Frame numbers start at 1, so frame n goes to slot (n − 1) % 16.
    frames_[(current_.number - 1) % KeptFrames] = current_;
    // The observer runs while mutex_ is held. Calling this adapter's locking methods from it would
    // block on that same lock.
    if (observer_)
        observer_(current_);
    framesChanged_.notify_all();
}

VirtualStats VirtualAdapter::Stats() const
{
    std::lock_guard lock(mutex_);
    return stats_;
}

bool VirtualAdapter::LastFrame(DecodedFrame &out, int back) const
{
    std::lock_guard lock(mutex_);
    // For example, with 20 frames and back 0, the frame is read from slot 19 % 16 = 3. back cannot
    // reach beyond the 16 kept frames or the frames seen so far.
    if (back < 0 || back >= KeptFrames || static_cast<uint64_t>(back) >= stats_.frames)
        return false;
    out = frames_[(stats_.frames - 1 - back) % KeptFrames];
    return true;
}

int VirtualAdapter::LastCalls(VirtualTraceEntry *out, int max) const
{
    std::lock_guard lock(mutex_);
    // For example, with callCount_ 300 and max 10: kept is 256, n is 10 and first is 290. Slots 34
    // to 43 are copied, oldest first.
    uint64_t kept = std::min<uint64_t>(callCount_, KeptCalls);
    int n = static_cast<int>(std::min<uint64_t>(kept, static_cast<uint64_t>(max)));
    uint64_t first = callCount_ - n;
    for (int i = 0; i < n; ++i)
        out[i] = calls_[(first + i) % KeptCalls];
    return n;
}

bool VirtualAdapter::WaitForFrames(uint64_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked again on every wake-up. n counts all frames since the adapter was
    // created, not only those since this call.
    return framesChanged_.wait_for(lock, timeout, [&] { return stats_.frames >= n; });
}

void VirtualAdapter::SetFrameObserver(std::function<void(const DecodedFrame &)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// ---------------------------------------------------------------------------

namespace {
// Index 0 becomes bus 1, port 1 ("1-1"). Past index 14 the port exceeds 15, and EncodeUsbLocation
// gives 0.
uint32_t PortLocation(size_t index)
{
    const uint8_t port = static_cast<uint8_t>(index + 1);
    return EncodeUsbLocation(1, &port, 1);
}
} // namespace

// OpenAdapter and ProAdapter depend on this order, with Open at index 0 and Pro at index 1.
VirtualDriver::VirtualDriver(FtdiDriver *real) : real_(real)
{
    AddAdapter(VirtualKind::Open, OpenDescription, OpenSerial);
    AddAdapter(VirtualKind::Pro, ProDescription, ProSerial);
}

// deque::emplace_back keeps references to the existing adapters valid. That matters because
// handles are adapter addresses.
VirtualAdapter &VirtualDriver::AddAdapter(VirtualKind kind, std::string description,
                                          std::string serial)
{
    const uint32_t location = PortLocation(adapters_.size());
    return adapters_.emplace_back(kind, std::move(description), std::move(serial), location);
}

// The watches are told only after the state has changed, so anyone who lists again sees the
// adapter gone.
void VirtualDriver::Unplug(VirtualAdapter &adapter)
{
    adapter.Unplug();
    NotifyAdaptersChanged();
}

void VirtualDriver::Plug(VirtualAdapter &adapter)
{
    adapter.Plug();
    NotifyAdaptersChanged();
}

// A failing real driver counts as having no adapters.
uint32_t VirtualDriver::RealCount()
{
    if (!real_)
        return 0;
    uint32_t count = 0;
    if (real_->ListDevices(&count, nullptr, ftd::ListNumberOnly) != ftd::Ok)
        return 0;
    return count;
}

uint32_t VirtualDriver::PluggedCount() const
{
    return static_cast<uint32_t>(std::count_if(
        adapters_.begin(), adapters_.end(), [](const VirtualAdapter &a) { return a.Plugged(); }));
}

// Unplugged adapters are skipped, so indices shift when one is pulled out.
VirtualAdapter *VirtualDriver::Listed(uint32_t index)
{
    for (auto &a : adapters_)
        if (a.Plugged() && index-- == 0)
            return &a;
    return nullptr;
}

// Real adapters take the first indices and ours follow. For example, with 2 real adapters, index 3
// maps to Listed(1), the second plugged virtual adapter.
FT_STATUS VirtualDriver::ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    if (flags == ftd::ListNumberOnly) {
        if (!arg1)
            return ftd::InvalidParameter;
        *static_cast<uint32_t *>(arg1) = RealCount() + PluggedCount();
        return ftd::Ok;
    }
    if ((flags & ftd::ListByIndex) == 0 || !arg2)
        return ftd::InvalidParameter;
    // When listing by index, arg1 carries the index itself, not a pointer.
    auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg1));
    uint32_t realCount = RealCount();
    if (index < realCount)
        return real_->ListDevices(arg1, arg2, flags);
    const VirtualAdapter *a = Listed(index - realCount);
    if (!a)
        return ftd::DeviceNotFound;
    uint32_t which = flags & ~ftd::ListByIndex;
    if (which == ftd::ListLocation) {
        *static_cast<uint32_t *>(arg2) = a->Location();
        return ftd::Ok;
    }
    const std::string *text = which == ftd::ListSerialNumber  ? &a->Serial()
                              : which == ftd::ListDescription ? &a->Description()
                                                              : nullptr;
    if (!text)
        return ftd::InvalidParameter;
    // Handed out as the vendor driver does: at most a buffer's worth.
    const size_t size =
        std::min<size_t>(text->size(), which == ftd::ListSerialNumber ? SerialNumberBufferSize
                                                                      : DescriptionBufferSize);
    std::memcpy(arg2, text->data(), size);
    static_cast<char *>(arg2)[size] = '\0';
    return ftd::Ok;
}

FT_STATUS VirtualDriver::OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    if (!arg || !handle)
        return ftd::InvalidParameter;
    // arg is read as a location only under OpenByLocation. Otherwise it points to a C string.
    const auto location = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
    for (auto &a : adapters_) {
        if (!a.Plugged())
            continue;
        // The description is compared only up to DescriptionBufferSize, matching the truncated
        // text that ListDevices hands out.
        const bool match =
            flags == ftd::OpenByLocation ? a.Location() == location
            : flags == ftd::OpenBySerialNumber
                ? a.Serial() == static_cast<const char *>(arg)
                : std::string_view(a.Description()).substr(0, DescriptionBufferSize) ==
                      static_cast<const char *>(arg);
        // The first plugged match decides the result. A later clone with the same serial is not
        // tried, even when this one is already open.
        if (match) {
            FT_STATUS status = a.Open();
            if (status == ftd::Ok)
                *handle = &a;
            return status;
        }
    }
    // Anything that none of ours matches goes to the real driver.
    return real_ ? real_->OpenEx(arg, flags, handle) : ftd::DeviceNotFound;
}

// A handle is ours only if it is the address of one of our adapters. Every other handle is passed
// to the real driver.
VirtualAdapter *VirtualDriver::Own(FT_HANDLE handle)
{
    for (auto &a : adapters_)
        if (handle == &a)
            return &a;
    return nullptr;
}

FT_STATUS VirtualDriver::Close(FT_HANDLE handle)
{
    if (VirtualAdapter *a = Own(handle))
        return a->Close();
    return real_ ? real_->Close(handle) : ftd::InvalidHandle;
}

// Like every call below, this is routed by Own. With no real driver, an unknown handle gets
// ftd::InvalidHandle.
FT_STATUS VirtualDriver::Write(FT_HANDLE handle, const void *buffer, uint32_t count,
                               uint32_t *written)
{
    if (VirtualAdapter *a = Own(handle))
        return a->Write(buffer, count, written);
    return real_ ? real_->Write(handle, buffer, count, written) : ftd::InvalidHandle;
}

FT_STATUS VirtualDriver::SetBaudRate(FT_HANDLE handle, uint32_t baud)
{
    if (VirtualAdapter *a = Own(handle))
        return a->SetBaudRate(baud);
    return real_ ? real_->SetBaudRate(handle, baud) : ftd::InvalidHandle;
}

FT_STATUS VirtualDriver::SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength,
                                                uint8_t stopBits, uint8_t parity)
{
    if (VirtualAdapter *a = Own(handle))
        return a->SetDataCharacteristics(wordLength, stopBits, parity);
    return real_ ? real_->SetDataCharacteristics(handle, wordLength, stopBits, parity)
                 : ftd::InvalidHandle;
}

FT_STATUS VirtualDriver::SetBreakOn(FT_HANDLE handle)
{
    if (VirtualAdapter *a = Own(handle))
        return a->SetBreakOn();
    return real_ ? real_->SetBreakOn(handle) : ftd::InvalidHandle;
}

FT_STATUS VirtualDriver::SetBreakOff(FT_HANDLE handle)
{
    if (VirtualAdapter *a = Own(handle))
        return a->SetBreakOff();
    return real_ ? real_->SetBreakOff(handle) : ftd::InvalidHandle;
}
