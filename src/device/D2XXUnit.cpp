// SPDX-License-Identifier: Apache-2.0
#include "device/D2XXUnit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Set by SetActiveDriver. While it is null, Driver() falls back to NoDriver, so every call below
// always has a driver to call.
FtdiDriver *g_driver = nullptr;
DeviceReportSink g_sink;
// The innermost report filter installed on this thread. Each DeviceReportFilter links to the one
// it replaced, forming a stack per thread.
thread_local DeviceReportFilter *t_filter = nullptr;

// A driver that is never there: every call fails as "device not found".
class NoDriver final : public FtdiDriver {
public:
    // A count query succeeds with zero devices, so a scan with no driver finds nothing. Every
    // other query fails as device not found.
    FT_STATUS ListDevices(void *arg1, void *, uint32_t flags) override
    {
        if (flags == ftd::ListNumberOnly && arg1)
            *static_cast<uint32_t *>(arg1) = 0;
        return flags == ftd::ListNumberOnly ? ftd::Ok : ftd::DeviceNotFound;
    }
    FT_STATUS OpenEx(void *, uint32_t, FT_HANDLE *) override { return ftd::DeviceNotFound; }
    FT_STATUS Close(FT_HANDLE) override { return ftd::InvalidHandle; }
    FT_STATUS Write(FT_HANDLE, const void *, uint32_t, uint32_t *written) override
    {
        if (written)
            *written = 0;
        return ftd::InvalidHandle;
    }
    FT_STATUS SetBaudRate(FT_HANDLE, uint32_t) override { return ftd::InvalidHandle; }
    FT_STATUS SetDataCharacteristics(FT_HANDLE, uint8_t, uint8_t, uint8_t) override
    {
        return ftd::InvalidHandle;
    }
    FT_STATUS SetBreakOn(FT_HANDLE) override { return ftd::InvalidHandle; }
    FT_STATUS SetBreakOff(FT_HANDLE) override { return ftd::InvalidHandle; }
};

FtdiDriver &Driver()
{
    static NoDriver none;
    return g_driver ? *g_driver : none;
}

// Reports any failing status under label and returns the status unchanged, so a caller can both
// report it and branch on it.
FT_STATUS Checked(std::string_view label, FT_STATUS status)
{
    ReportDeviceError(label, status);
    return status;
}

// Text up to the first zero byte, or the whole of the taken part.
void TakeQueryResult(const char *buffer, int size)
{
    // The driver may fill the buffer without a terminating zero. Searching only the first size
    // bytes keeps the copy inside the buffer.
    const char *end = std::find(buffer, buffer + size, '\0');
    DeviceListText.assign(buffer, end);
}

FT_STATUS QueryByIndex(uint32_t index, char *buffer, int size, uint32_t which,
                       std::string_view label)
{
    // In a by-index query the index travels as the value of the pointer argument itself.
    void *indexArg = reinterpret_cast<void *>(static_cast<uintptr_t>(index));
    FT_STATUS status = Driver().ListDevices(indexArg, buffer, ftd::ListByIndex | which);
    // On failure, DeviceListText keeps its previous text.
    if (status == ftd::Ok)
        TakeQueryResult(buffer, size);
    return Checked(label, status);
}

FT_STATUS OpenBy(std::string_view text, uint32_t flags, std::string_view label)
{
    // The text is first copied into DeviceString, truncated if it is long, and that
    // zero-terminated copy is what OpenEx receives. The handle lands in DeviceHandle.
    SetDeviceString(text);
    return Checked(label, Driver().OpenEx(DeviceString, flags, &DeviceHandle));
}

std::string_view StatusText(FT_STATUS status)
{
    static constexpr std::string_view texts[] = {
        "",
        " - Invalid handle...",
        " - Device not found...",
        " - Device not opened...",
        " - General IO error...",
        " - Insufficient resources...",
        " - Invalid parameter...",
        " - Invalid baud rate...",
        " Device not opened for erase...",
        " Device not opened for write...",
        " - Failed to write...",
        " - EEPROM read failed...",
        " - EEPROM write failed...",
        " - EEPROM erase failed...",
        " - EEPROM not present...",
        " - EEPROM not programmed...",
        " - Invalid arguments...",
        " - Other error ...",
    };
    // The status is the index into texts, whose first entry belongs to Ok. From 18 on there is no
    // entry, and the empty result makes DeviceErrorText write, for example, "label - Unknown error
    // 18...".
    if (status < std::size(texts))
        return texts[status];
    return {};
}

} // namespace

void SetActiveDriver(FtdiDriver *driver)
{
    g_driver = driver;
}
FtdiDriver *ActiveDriver()
{
    return g_driver;
}
void SetDeviceReportSink(DeviceReportSink sink)
{
    g_sink = std::move(sink);
}

void ReportOutputText(const std::string &text)
{
    // Without a sink, the text is dropped.
    if (g_sink)
        g_sink(text);
}

std::string DeviceErrorText(std::string_view label, FT_STATUS status)
{
    if (status == ftd::Ok)
        return {};
    std::string text(label);
    std::string_view known = StatusText(status);
    if (!known.empty())
        text += known;
    else
        text += " - Unknown error " + std::to_string(status) + "...";
    return text;
}

void ReportDeviceError(std::string_view label, FT_STATUS status)
{
    if (status == ftd::Ok)
        return;
    // A filter on this thread takes the report in place of the sink and decides whether and when
    // the text reaches the sink.
    if (t_filter) {
        t_filter->Report(label, status);
        return;
    }
    if (g_sink)
        g_sink(DeviceErrorText(label, status));
}

void SetDeviceString(std::string_view text)
{
    DeviceString[0] = '\0';
    // At most DeviceStringSize - 1 bytes are copied, leaving room for the terminating zero written
    // after them.
    size_t n = std::min<size_t>(text.size(), DeviceStringSize - 1);
    std::memcpy(DeviceString, text.data(), n);
    DeviceString[n] = '\0';
}

FT_STATUS GetFTDeviceCount()
{
    return Checked("GetFTDeviceCount",
                   Driver().ListDevices(&DeviceCount, nullptr, ftd::ListNumberOnly));
}

FT_STATUS GetFTDeviceSerialNo(uint32_t index)
{
    return QueryByIndex(index, SerialNumberBuffer, SerialNumberBufferSize, ftd::ListSerialNumber,
                        "GetFTDeviceSerialNo");
}

FT_STATUS GetFTDeviceDescription(uint32_t index)
{
    return QueryByIndex(index, DescriptionBuffer, DescriptionBufferSize, ftd::ListDescription,
                        "GetFTDeviceDescription");
}

FT_STATUS Open_USB_Device_By_Serial_Number(std::string_view serial)
{
    return OpenBy(serial, ftd::OpenBySerialNumber, "Open_USB_Device_By_Serial_Number");
}

FT_STATUS Open_USB_Device_By_Device_Description(std::string_view description)
{
    return OpenBy(description, ftd::OpenByDescription, "Open_USB_Device_By_Device_Description");
}

FT_STATUS GetFTDeviceLocation(uint32_t index)
{
    void *indexArg = reinterpret_cast<void *>(static_cast<uintptr_t>(index));
    uint32_t location = 0;
    FT_STATUS status =
        Driver().ListDevices(indexArg, &location, ftd::ListByIndex | ftd::ListLocation);
    // DeviceLocation changes only on success.
    if (status == ftd::Ok)
        DeviceLocation = location;
    return Checked("GetFTDeviceLocation", status);
}

FT_STATUS Open_USB_Device_By_Location(uint32_t location)
{
    // As in the by-index queries, the location is passed as the pointer value itself.
    void *locationArg = reinterpret_cast<void *>(static_cast<uintptr_t>(location));
    return Checked("Open_USB_Device_By_Location",
                   Driver().OpenEx(locationArg, ftd::OpenByLocation, &DeviceHandle));
}

FT_STATUS CloseDevice()
{
    return Checked("FT_Close", Driver().Close(DeviceHandle));
}

uint32_t WriteDeviceBuffer(uint32_t count)
{
    // Returns the byte count the driver reports as written, not the status. A failure is still
    // reported, and the count can then be short or zero.
    uint32_t written = 0;
    Checked("FT_Write", Driver().Write(DeviceHandle, DeviceBuffer, count, &written));
    return written;
}

FT_STATUS SetDeviceBaudRate()
{
    return Checked("FT_SetBaudRate", Driver().SetBaudRate(DeviceHandle, BaudRate));
}

FT_STATUS SetDeviceDataCharacteristics()
{
    return Checked("FT_SetDataCharacteristics",
                   Driver().SetDataCharacteristics(DeviceHandle, WordLength, StopBits, Parity));
}

FT_STATUS SetDeviceBreakOn()
{
    return Checked("FT_SetBreakOn", Driver().SetBreakOn(DeviceHandle));
}

FT_STATUS SetDeviceBreakOff()
{
    return Checked("FT_SetBreakOff", Driver().SetBreakOff(DeviceHandle));
}

// Pushes this filter onto the thread's stack. The destructor restores whatever filter was current
// here, so filters must end in reverse order of their creation.
DeviceReportFilter::DeviceReportFilter() : previous_(t_filter)
{
    t_filter = this;
}

DeviceReportFilter::~DeviceReportFilter()
{
    t_filter = previous_;
}

// Bypasses every filter and sends the formatted text straight to the sink.
void DeviceReportFilter::Forward(std::string_view label, FT_STATUS status)
{
    if (g_sink)
        g_sink(DeviceErrorText(label, status));
}

// Passes a report one step outward: to the filter that was current when this one was made, or to
// the sink if there was none.
void DeviceReportFilter::PassOn(std::string_view label, FT_STATUS status) const
{
    if (previous_)
        previous_->Report(label, status);
    else
        Forward(label, status);
}

void DeferredDeviceReports::Report(std::string_view label, FT_STATUS status)
{
    // Reports beyond the capacity of entries_ are dropped, not overwritten.
    if (count_ < static_cast<int>(std::size(entries_)))
        entries_[count_++] = {label, status};
}

// The held reports go out in the order they arrived.
DeferredDeviceReports::~DeferredDeviceReports()
{
    // Hand them on as if this filter were not there: it is still installed
    // until the base destructor runs, so past it, to the one before.
    for (int i = 0; i < count_; ++i)
        PassOn(entries_[i].label, entries_[i].status);
}
