// SPDX-License-Identifier: Apache-2.0
#include "core/adapter_connection.h"

#include "core/ascii.h"
#include "core/global.h"
#include "core/output.h"
#include "device/D2XXUnit.h"
#include "device/usb_location.h"

#include <algorithm>

#include <atomic>
#include <mutex>

#ifdef _WIN32
// windows.h first: timeapi.h needs its types.
#include <windows.h>

#include <timeapi.h>
#endif

namespace {

// Reads one text of an adapter; false when the driver could not tell it.
bool Query(FT_STATUS (*query)(uint32_t), uint32_t index, std::string &out)
{
    // A successful driver call leaves its answer in DeviceListText, which is copied out here
    // before another query can replace it.
    if (query(index) != ftd::Ok)
        return false;
    out = DeviceListText;
    return true;
}

// Count of BeginOutputTiming calls not yet matched by EndOutputTiming; only the changes from 0 to
// 1 and from 1 to 0 reach the system timer.
std::atomic<int> g_timingUsers{0};

class SystemTimerResolution final : public TimerResolution {
public:
#ifdef _WIN32
    void Request(uint32_t periodMs) override
    {
        timeBeginPeriod(periodMs);
    }
    void Release(uint32_t periodMs) override
    {
        timeEndPeriod(periodMs);
    }
#else
    // Sleeps are already as fine as the kernel's timers here.
    void Request(uint32_t) override {}
    void Release(uint32_t) override {}
#endif
};

SystemTimerResolution g_systemTimerResolution;
// Atomic, so a swap by SetTimerResolution is read as a whole pointer; it starts at the system
// calls.
std::atomic<TimerResolution *> g_timerResolution{&g_systemTimerResolution};

// The period the break and mark-after-break sleeps need.
constexpr uint32_t OutputTimerPeriodMs = 1;

} // namespace

bool IsProDescription(std::string_view description)
{
    return EqualsAsciiNoCase(description, "DMX USB PRO");
}

std::string IdentityText(const AdapterRow &row)
{
    return row.byLocation ? UsbLocationText(row.location) : row.serial;
}

bool SameAdapter(const AdapterRow &a, const AdapterRow &b)
{
    // A row matched by location equals only another such row at the same location; serial and
    // description then play no part.
    if (a.byLocation || b.byLocation)
        return a.byLocation == b.byLocation && a.location == b.location;
    return a.serial == b.serial && a.description == b.description;
}

// Two passes: every adapter's texts are read first, so that duplicate serials are counted across
// all attached adapters, including those of the other kind.
std::vector<AdapterRow> ScanAdapters(uint8_t kind)
{
    struct Listed {
        uint32_t index;
        AdapterRow row;
    };
    std::vector<Listed> all;
    uint32_t count = 0;
    if (GetFTDeviceCount() == ftd::Ok)
        count = DeviceCount;
    for (uint32_t index = 0; index < count; ++index) {
        AdapterRow row;
        if (!Query(GetFTDeviceDescription, index, row.description) ||
            !Query(GetFTDeviceSerialNo, index, row.serial))
            continue;
        all.push_back({index, std::move(row)});
    }
    std::vector<AdapterRow> rows;
    for (Listed &l : all) {
        if (IsProDescription(l.row.description) != (kind == itDMXPro))
            continue;
        // Clones share a serial, or have none: their place tells them apart.
        const auto sameSerial = std::count_if(
            all.begin(), all.end(), [&](const Listed &o) { return o.row.serial == l.row.serial; });
        // The place is used only when the driver reports a nonzero location. Example: two clones
        // with serial "A" both get byLocation; a lone adapter with serial "B" keeps its serial. If
        // the location cannot be read, the row keeps serial or description.
        if ((l.row.serial.empty() || sameSerial > 1) && GetFTDeviceLocation(l.index) == ftd::Ok &&
            DeviceLocation != 0) {
            l.row.byLocation = true;
            l.row.location = DeviceLocation;
        }
        rows.push_back(l.row); // copied: the serials count for the rows after it
    }
    return rows;
}

FT_STATUS OpenAdapterLocked(const AdapterRow &row)
{
    if (row.byLocation)
        return Open_USB_Device_By_Location(row.location);
    return row.serial.empty() ? Open_USB_Device_By_Device_Description(row.description)
                              : Open_USB_Device_By_Serial_Number(row.serial);
}

FT_STATUS OpenAdapter(const AdapterRow &row)
{
    // Declared before the lock guard, so it is destroyed after the lock is released and its
    // reports are shown unlocked.
    DeferredDeviceReports reports;
    std::lock_guard device(DeviceLock());
    return OpenAdapterLocked(row);
}

uint8_t StopBitsFor(uint8_t kind)
{
    // Every kind other than itDMXOpen, including unknown values, gets code 1.
    return kind == itDMXOpen ? 2 : 1;
}

// DMX512's line speed.
constexpr uint32_t DmxBaudRate = 250000;

void ConfigureLine(uint8_t stopBitsCode)
{
    // Each driver setter takes the globals assigned just before it, so each assignment must come
    // before its own call.
    BaudRate = DmxBaudRate;
    SetDeviceBaudRate();
    WordLength = 8;
    StopBits = stopBitsCode;
    SetDeviceDataCharacteristics();
}

void CloseAdapter(uint8_t kind)
{
    DeferredDeviceReports reports; // shown once the lock is released
    std::lock_guard device(DeviceLock());
    // The closing message has to go while the device is still open and the lock is still held,
    // before CloseDevice.
    if (kind == itDMXPro)
        SendProClosingMessage();
    CloseDevice();
}

void BeginOutputTiming()
{
    // fetch_add returns the old count: the step from 0 to 1 requests the period, and a second user
    // (1 to 2) does nothing.
    if (g_timingUsers.fetch_add(1) == 0)
        g_timerResolution.load()->Request(OutputTimerPeriodMs);
}

void EndOutputTiming()
{
    // fetch_sub returns the old count, so only the call that takes it from 1 to 0 releases the
    // period that was requested.
    if (g_timingUsers.fetch_sub(1) == 1)
        g_timerResolution.load()->Release(OutputTimerPeriodMs);
}

void SetTimerResolution(TimerResolution *calls)
{
    // A null pointer restores the built-in system object, so the pointer is never null when it is
    // read.
    g_timerResolution.store(calls ? calls : &g_systemTimerResolution);
}
