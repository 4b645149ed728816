// SPDX-License-Identifier: Apache-2.0
// The driver seam over libftdi1 (Linux, macOS). Listing reads the USB
// string descriptors only: it never detaches a kernel driver or claims an
// interface, so unrelated FTDI serial ports stay usable. Only an open takes
// the device; its close hands it back to the kernel's serial driver.
//
// A machine without a USB subsystem (a container without /dev/bus/usb, for
// instance) lists no adapters: the count is 0 with status 0, a query by index
// or an open says "device not found", and LastError() tells why.
#pragma once

#include "device/ftdi_driver.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct ftdi_context;
struct ftdi_device_list;
struct libusb_device;

namespace libftdi_codes {

// The libftdi call whose result is being mapped: the same negative number
// means different things for different calls.
enum class Call : uint8_t {
    Init,            // ftdi_new / libusb_init
    FindAll,         // ftdi_usb_find_all
    GetStrings,      // ftdi_usb_get_strings
    OpenDev,         // ftdi_usb_open_dev
    Close,           // ftdi_usb_close
    SetBaudRate,     // ftdi_set_baudrate
    SetLineProperty, // ftdi_set_line_property2
    Write,           // ftdi_write_data
};

// Driver status for a libftdi result (>= 0 is success).
FT_STATUS StatusFor(Call call, int result);

// Line codes as the driver reads them, to libftdi's enumeration values
// (ftdi_bits_type, ftdi_stopbits_type, ftdi_parity_type). Empty for a code
// the driver does not know.
std::optional<int> WordLength(uint8_t code);
std::optional<int> StopBits(uint8_t code);
std::optional<int> Parity(uint8_t code);

// Copies text up to its zero byte but at most maxChars characters, then a
// zero byte; returns the characters copied. dst holds maxChars + 1 bytes.
size_t CopyTruncated(char *dst, size_t maxChars, const char *text);

// Folder of a USB device in sysfs, from its bus and port path ("1-3.2").
std::string SysfsDevicePath(uint8_t bus, const uint8_t *ports, int portCount);

// Characters the driver hands out at most, as the vendor driver does.
inline constexpr size_t MaxDescriptionChars = DescriptionBufferSize;
inline constexpr size_t MaxSerialChars = SerialNumberBufferSize;

} // namespace libftdi_codes

class LibftdiDriver final : public FtdiDriver {
public:
    // Adapters that can be open at once; their state is kept in a fixed pool.
    static constexpr int MaxOpenDevices = 4;

    LibftdiDriver();
    ~LibftdiDriver() override; // closes what is still open
    LibftdiDriver(const LibftdiDriver &) = delete;
    LibftdiDriver &operator=(const LibftdiDriver &) = delete;

    FT_STATUS ListDevices(void *arg1, void *arg2, uint32_t flags) override;
    FT_STATUS OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle) override;
    FT_STATUS Close(FT_HANDLE handle) override;
    FT_STATUS Write(FT_HANDLE handle, const void *buffer, uint32_t count,
                    uint32_t *written) override;
    FT_STATUS SetBaudRate(FT_HANDLE handle, uint32_t baud) override;
    FT_STATUS SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits,
                                     uint8_t parity) override;
    FT_STATUS SetBreakOn(FT_HANDLE handle) override;
    FT_STATUS SetBreakOff(FT_HANDLE handle) override;

    // Readable text of the last failure, e.g. "ftdi_usb_open_dev: libusb_open()
    // failed (-4)": of the adapter behind handle, or of listing and opening
    // when handle is null. Empty when nothing failed. Any thread.
    std::string LastError(FT_HANDLE handle = nullptr) const;
    // Adapters open now. Any thread.
    int OpenDeviceCount() const;

private:
    // Fixed-size text of the last failure; filled without allocating.
    struct ErrorText {
        std::array<char, 160> text{};
        void Set(const char *call, const char *what, int code);
        void Clear() { text[0] = '\0'; }
    };

    struct Device {
        mutable std::mutex mutex; // one call at a time on the adapter
        ftdi_context *ftdi = nullptr;
        bool open = false;
        // Line settings kept for the break calls, which set them all at once.
        int bits = 8, stopBits = 0, parity = 0;
        bool breakOn = false;
        ErrorText error;
    };

    Device *Find(FT_HANDLE handle);
    const Device *Find(FT_HANDLE handle) const;
    // Sets the line, each part given or as it was.
    FT_STATUS SetLine(FT_HANDLE handle, std::optional<int> bits, std::optional<int> stopBits,
                      std::optional<int> parity, std::optional<bool> breakOn);
    // Listing state; callers hold listMutex_.
    FT_STATUS Enumerate(uint32_t *count);
    FT_STATUS ListedDevice(uint32_t index, libusb_device **out);
    FT_STATUS ReadString(uint32_t index, char *out, bool serial);
    FT_STATUS ReadLocation(uint32_t index, uint32_t *out);
    void FreeList();

    mutable std::mutex listMutex_;
    ftdi_context *listFtdi_ = nullptr;
    ftdi_device_list *list_ = nullptr;
    uint32_t listCount_ = 0;
    bool listed_ = false;
    ErrorText listError_;

    std::array<Device, MaxOpenDevices> devices_;
};
