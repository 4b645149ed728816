// SPDX-License-Identifier: Apache-2.0
#include "recording_driver.h"

#include "device/virtual_adapter.h"

#include <cstring>

// Appends times copies of status to this call's queue; Outcome takes them one per matching call,
// in order, before any random failure is drawn. For example, FailNext("FT_Write", ftd::IoError, 2)
// fails the next two writes and lets the third through. A times of zero or less queues nothing.
void RecordingDriver::FailNext(const std::string &call, FT_STATUS status, int times)
{
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i)
        scripted_[call].push_back(status);
}

// Reseeding makes a given seed give the same failure sequence on every run. Only close, write and
// the two break calls pass randomFailure, so only they draw from it. A probability of 0 turns
// random failures off, because Outcome checks for it before drawing.
void RecordingDriver::FailAtRandom(double probability, unsigned seed)
{
    std::lock_guard lock(mutex_);
    failProbability_ = probability;
    random_.seed(seed);
}

std::vector<RecordedCall> RecordingDriver::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// Calls() copies the record under the lock, so the names come from a snapshot and the mutex is not
// held while they are built.
std::vector<std::string> RecordingDriver::CallNames() const
{
    std::vector<std::string> names;
    for (const auto &c : Calls())
        names.push_back(c.name);
    return names;
}

// Only the record is emptied; scripted statuses, the failure probability, open_ and callAfterClose
// are kept.
void RecordingDriver::Clear()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Failed writes are included too, because each method records its call before asking Outcome for a
// status.
std::vector<uint8_t> RecordingDriver::Written() const
{
    std::vector<uint8_t> all;
    for (const auto &c : Calls())
        if (c.name == "FT_Write")
            all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
}

bool RecordingDriver::open() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

// Every caller already holds mutex_. A scripted status is used up even when randomFailure is
// false, and while a script remains no random number is drawn.
FT_STATUS RecordingDriver::Outcome(const std::string &call, bool randomFailure)
{
    auto it = scripted_.find(call);
    if (it != scripted_.end() && !it->second.empty()) {
        FT_STATUS s = it->second.front();
        it->second.pop_front();
        return s;
    }
    // The generator advances only when a draw happens. With probability 0.25, a draw of 0.1
    // returns IoError and a draw of 0.6 returns Ok.
    if (randomFailure && failProbability_ > 0 &&
        std::uniform_real_distribution<double>(0, 1)(random_) < failProbability_)
        return ftd::IoError;
    return ftd::Ok;
}

void RecordingDriver::Record(RecordedCall call)
{
    // The caller holds mutex_, so timestamps follow the order of calls_.
    call.atNs = SteadyNowNs();
    calls_.push_back(std::move(call));
}

FT_STATUS RecordingDriver::ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    std::lock_guard lock(mutex_);
    // In number-only mode arg1 is an output pointer, so this index is used only on the by-index
    // path below.
    auto index = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg1));
    if (flags == ftd::ListNumberOnly) {
        Record({"FT_ListDevices", {flags}, {}, {}});
        FT_STATUS s = Outcome("FT_ListDevices", false);
        if (s == ftd::Ok)
            *static_cast<uint32_t *>(arg1) = static_cast<uint32_t>(adapters.size());
        return s;
    }
    // The call is recorded before the scripted outcome and the range check, so failed and
    // out-of-range lookups still show up in Calls().
    Record({"FT_ListDevices", {index, flags}, {}, {}});
    FT_STATUS s = Outcome("FT_ListDevices", false);
    if (s != ftd::Ok)
        return s;
    if (index >= adapters.size())
        return ftd::DeviceNotFound;
    const FakeAdapter &a = adapters[index];
    // With the ListByIndex bit masked out, a location request writes the adapter's uint32_t
    // location into arg2.
    if ((flags & ~ftd::ListByIndex) == ftd::ListLocation) {
        *static_cast<uint32_t *>(arg2) = a.location;
        return ftd::Ok;
    }
    // The low two bits of flags choose between serial and description, and each can be set to fail
    // on its own adapter.
    bool serial = (flags & 3) == ftd::ListSerialNumber;
    if (serial ? a.serialFails : a.descriptionFails)
        return ftd::IoError;
    const std::string &text = serial ? a.serial : a.description;
    // Like the driver: the whole text, zero after it, however long.
    std::memcpy(arg2, text.data(), text.size());
    static_cast<char *>(arg2)[text.size()] = '\0';
    return ftd::Ok;
}

FT_STATUS RecordingDriver::OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    std::lock_guard lock(mutex_);
    // For the other open modes, arg is read as a zero-terminated string and kept in text.
    if (flags == ftd::OpenByLocation) // the argument is the location id itself
        Record({"FT_OpenEx",
                {flags, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg))},
                {},
                {}});
    else
        Record({"FT_OpenEx", {flags}, static_cast<const char *>(arg), {}});
    // The open state and the handle change only on success. The handle is the address of
    // handleTag_, which is never null.
    FT_STATUS s = Outcome("FT_OpenEx", false);
    if (s == ftd::Ok) {
        open_ = true;
        *handle = &handleTag_;
    }
    return s;
}

FT_STATUS RecordingDriver::Close(FT_HANDLE)
{
    std::lock_guard lock(mutex_);
    Record({"FT_Close", {}, {}, {}});
    // open_ is cleared before the outcome, so a failing close still leaves the driver closed; a
    // later write or break then sets callAfterClose.
    open_ = false;
    return Outcome("FT_Close", true);
}

FT_STATUS RecordingDriver::Write(FT_HANDLE, const void *buffer, uint32_t count, uint32_t *written)
{
    std::lock_guard lock(mutex_);
    const auto *b = static_cast<const uint8_t *>(buffer);
    // All count bytes are copied from buffer before the outcome is decided.
    Record({"FT_Write", {count}, {}, std::vector<uint8_t>(b, b + count)});
    if (!open_)
        callAfterClose = true;
    // Writes are all or nothing: written is either count or 0.
    FT_STATUS s = Outcome("FT_Write", true);
    *written = s == ftd::Ok ? count : 0;
    return s;
}

FT_STATUS RecordingDriver::SetBaudRate(FT_HANDLE, uint32_t baud)
{
    std::lock_guard lock(mutex_);
    // Baud and data characteristics fail only when scripted, never at random.
    Record({"FT_SetBaudRate", {baud}, {}, {}});
    return Outcome("FT_SetBaudRate", false);
}

FT_STATUS RecordingDriver::SetDataCharacteristics(FT_HANDLE, uint8_t wordLength, uint8_t stopBits,
                                                  uint8_t parity)
{
    std::lock_guard lock(mutex_);
    Record({"FT_SetDataCharacteristics", {wordLength, stopBits, parity}, {}, {}});
    return Outcome("FT_SetDataCharacteristics", false);
}

FT_STATUS RecordingDriver::SetBreakOn(FT_HANDLE)
{
    std::lock_guard lock(mutex_);
    Record({"FT_SetBreakOn", {}, {}, {}});
    // A break sent to a closed adapter is flagged but still answered with a normal outcome.
    if (!open_)
        callAfterClose = true;
    return Outcome("FT_SetBreakOn", true);
}

FT_STATUS RecordingDriver::SetBreakOff(FT_HANDLE)
{
    std::lock_guard lock(mutex_);
    Record({"FT_SetBreakOff", {}, {}, {}});
    if (!open_)
        callAfterClose = true;
    return Outcome("FT_SetBreakOff", true);
}
