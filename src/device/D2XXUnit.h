// SPDX-License-Identifier: Apache-2.0
// The driver access layer: the only place that calls the FTDI driver. One
// adapter can be open at a time; its handle, the text buffers and the output
// buffer are module state. A non-zero status is reported through the report
// sink, which the application installs, and handed back to the caller.
#pragma once

#include "device/ftdi_driver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int DeviceBufferSize = 65536;
// Room for the longest text a query hands out (a description fills the
// whole description buffer) and its terminating zero, so an adapter opens by
// any text it was listed with.
inline constexpr int DeviceStringSize = DescriptionBufferSize + 1;
// Room behind the text buffers for whatever a driver writes past the part
// we take (its terminating zero, or a longer text).
inline constexpr int DriverBufferSlack = 64;

inline FT_HANDLE DeviceHandle = nullptr;
inline uint32_t DeviceCount = 0;
inline char DeviceString[DeviceStringSize] = {};
inline char DescriptionBuffer[DescriptionBufferSize + DriverBufferSlack] = {};
inline char SerialNumberBuffer[SerialNumberBufferSize + DriverBufferSlack] = {};
inline std::string DeviceListText;
// Location id of the last location query (see device/usb_location.h).
inline uint32_t DeviceLocation = 0;
// Output buffer; every write sends its first n bytes. Users keep a frame and
// the closing message apart (see DeviceLock in core).
inline uint8_t DeviceBuffer[DeviceBufferSize] = {};
inline uint32_t BaudRate = 0;
inline uint8_t WordLength = 0;
inline uint8_t StopBits = 0;
inline uint8_t Parity = 0;

FT_STATUS GetFTDeviceCount();
FT_STATUS GetFTDeviceSerialNo(uint32_t index);
FT_STATUS GetFTDeviceDescription(uint32_t index);
FT_STATUS Open_USB_Device_By_Serial_Number(std::string_view serial);
FT_STATUS Open_USB_Device_By_Device_Description(std::string_view description);
FT_STATUS GetFTDeviceLocation(uint32_t index);
FT_STATUS Open_USB_Device_By_Location(uint32_t location);
FT_STATUS CloseDevice();
// Returns the bytes-written count the driver reported.
uint32_t WriteDeviceBuffer(uint32_t count);
FT_STATUS SetDeviceBaudRate();
FT_STATUS SetDeviceDataCharacteristics();
FT_STATUS SetDeviceBreakOn();
FT_STATUS SetDeviceBreakOff();

// Internal operations, open for tests.
void SetDeviceString(std::string_view text);
void ReportDeviceError(std::string_view label, FT_STATUS status);

// Builds the operator's text for a failed call, or an empty text for status 0.
std::string DeviceErrorText(std::string_view label, FT_STATUS status);

// The driver every operation calls; the application picks it once at
// start-up, tests replace it. Not owned.
void SetActiveDriver(FtdiDriver *driver);
FtdiDriver *ActiveDriver();

// Where reports go. The sink is called on the thread that made the failing
// call; it decides how the text reaches the operator.
using DeviceReportSink = std::function<void(const std::string &text)>;
void SetDeviceReportSink(DeviceReportSink sink);
// Hands a ready text to the sink (outputs that are no driver: the network
// kinds). Any thread.
void ReportOutputText(const std::string &text);

// While an object of this kind lives on a thread, that thread's reports are
// handed to it instead of the sink (the output thread uses it to report once
// per streak; code holding the device lock uses it to report after release).
class DeviceReportFilter {
public:
    DeviceReportFilter();
    virtual ~DeviceReportFilter();
    DeviceReportFilter(const DeviceReportFilter &) = delete;
    DeviceReportFilter &operator=(const DeviceReportFilter &) = delete;
    virtual void Report(std::string_view label, FT_STATUS status) = 0;

protected:
    // Hands a report to the sink, as without a filter.
    static void Forward(std::string_view label, FT_STATUS status);
    // Hands a report to the filter that was in place before this one, or to
    // the sink when there was none.
    void PassOn(std::string_view label, FT_STATUS status) const;

private:
    DeviceReportFilter *previous_;
};

// Holds the reports of its scope and hands them on when it ends, so nobody
// waits for the operator inside the scope.
class DeferredDeviceReports : public DeviceReportFilter {
public:
    ~DeferredDeviceReports() override;
    void Report(std::string_view label, FT_STATUS status) override;

private:
    struct Entry {
        std::string_view label;
        FT_STATUS status;
    };
    Entry entries_[8]{};
    int count_ = 0;
};
