// SPDX-License-Identifier: Apache-2.0
#include "device/libftdi_driver.h"

#include "device/usb_location.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

// libftdi's line enumerations are pinned to the same numbers as the driver's line codes, so
// Device's defaults of 8, 0 and 0 are BITS_8, STOP_BIT_1 and NONE, and the plain ints kept in
// Device can be cast back to libftdi's enum types in SetLine.
static_assert(BITS_7 == 7 && BITS_8 == 8);
static_assert(STOP_BIT_1 == 0 && STOP_BIT_15 == 1 && STOP_BIT_2 == 2);
static_assert(NONE == 0 && ODD == 1 && EVEN == 2 && MARK == 3 && SPACE == 4);

namespace libftdi_codes {

// Any non-negative result is success; a negative one is read per call, because libftdi reuses the
// same numbers: -3 from FindAll gives InsufficientResources, but from Close it gives
// InvalidHandle.
FT_STATUS StatusFor(Call call, int result)
{
    if (result >= 0)
        return ftd::Ok;
    switch (call) {
    case Call::Init:
        // No USB subsystem: no adapter can be there.
        return ftd::DeviceNotFound;
    case Call::FindAll:
        return result == -3 ? ftd::InsufficientResources : ftd::IoError;
    case Call::GetStrings:
        if (result == -1)
            return ftd::InvalidArgs;
        // The -11 that ReadDeviceString returns for an unreadable device descriptor ends here as
        // IoError.
        return result == -4 ? ftd::DeviceNotOpened : ftd::IoError;
    case Call::OpenDev:
        switch (result) {
        case -3:  // configuration busy: the kernel's serial driver holds it
        case -4:  // libusb_open failed: no access to the device node
        case -5:  // interface claimed by someone else
        case -8:  // inappropriate permissions
        case -11: // kernel driver could not be detached
            // These five results are read as an adapter that is there but cannot be taken, so they
            // give DeviceNotOpened; every other negative result gives IoError.
            return ftd::DeviceNotOpened;
        default:
            return ftd::IoError;
        }
    case Call::Close:
        return result == -3 ? ftd::InvalidHandle : ftd::IoError;
    case Call::SetBaudRate:
        if (result == -1)
            return ftd::InvalidBaudRate;
        return result == -3 ? ftd::InvalidHandle : ftd::IoError;
    case Call::SetLineProperty:
        return result == -2 ? ftd::InvalidHandle : ftd::IoError;
    case Call::Write:
        return result == -666 ? ftd::InvalidHandle : ftd::IoError;
    }
    // Reached only for a call value outside the enumeration, since every enumerator returns inside
    // the switch.
    return ftd::OtherError;
}

// An unknown code gives an empty result, which SetDataCharacteristics turns into InvalidParameter
// before the adapter is touched; word length 6, for instance, is refused here.
std::optional<int> WordLength(uint8_t code)
{
    switch (code) {
    case ftd::Bits7:
        return BITS_7;
    case ftd::Bits8:
        return BITS_8;
    default:
        return std::nullopt;
    }
}

// Driver codes 0, 1 and 2 stand for 1, 1.5 and 2 stop bits; any other code gives an empty result.
std::optional<int> StopBits(uint8_t code)
{
    switch (code) {
    case ftd::StopBits1:
        return STOP_BIT_1;
    case ftd::StopBits15:
        return STOP_BIT_15;
    case ftd::StopBits2:
        return STOP_BIT_2;
    default:
        return std::nullopt;
    }
}

// Driver codes 0 to 4 map one to one; 5 and above give an empty result.
std::optional<int> Parity(uint8_t code)
{
    switch (code) {
    case ftd::ParityNone:
        return NONE;
    case ftd::ParityOdd:
        return ODD;
    case ftd::ParityEven:
        return EVEN;
    case ftd::ParityMark:
        return MARK;
    case ftd::ParitySpace:
        return SPACE;
    default:
        return std::nullopt;
    }
}

// The text is read only up to maxChars, so it need not end within that range. With maxChars 16 and
// a 20-character text, 16 bytes are copied, dst[16] is zeroed and 16 is returned, so dst is
// written over 17 bytes in all.
size_t CopyTruncated(char *dst, size_t maxChars, const char *text)
{
    size_t n = 0;
    while (n < maxChars && text[n] != '\0')
        ++n;
    std::memcpy(dst, text, n);
    dst[n] = '\0';
    return n;
}

// Bus 1 with ports {3, 2} gives "/sys/bus/usb/devices/1-3.2": the ports are joined by dots, with
// no dot before the first. Callers pass at least one port.
std::string SysfsDevicePath(uint8_t bus, const uint8_t *ports, int portCount)
{
    std::string path = "/sys/bus/usb/devices/" + std::to_string(bus) + "-";
    for (int i = 0; i < portCount; ++i) {
        if (i > 0)
            path += '.';
        path += std::to_string(ports[i]);
    }
    return path;
}

} // namespace libftdi_codes

namespace {

using libftdi_codes::Call;
using libftdi_codes::StatusFor;

// Time-out of every USB transfer, writes and control requests alike.
constexpr int TransferTimeoutMs = 500;

// Longest string descriptor text: 126 UTF-16 units.
constexpr int StringBufferSize = 256;

// Falls back to a fixed text, so ErrorText::Set never gets a null string for its %s.
const char *ErrorOf(ftdi_context *ftdi)
{
    const char *text = ftdi ? ftdi_get_error_string(ftdi) : nullptr;
    return text ? text : "unknown error";
}

#ifdef __linux__
// The kernel publishes the strings in sysfs, readable without access to the
// device node; used when the node is not ours to open.
bool ReadSysfsString(libusb_device *dev, bool serial, char *out, size_t size)
{
    uint8_t ports[8];
    int n = libusb_get_port_numbers(dev, ports, static_cast<int>(sizeof ports));
    // A device with no port path, or a path that does not fit the 8 entries, has no sysfs folder
    // to read, so the caller keeps libftdi's own result.
    if (n <= 0)
        return false;
    std::string path = libftdi_codes::SysfsDevicePath(libusb_get_bus_number(dev), ports, n);
    path += serial ? "/serial" : "/product";
    // The "e" in the mode is glibc's close-on-exec flag, so the descriptor is not inherited by a
    // child process.
    FILE *file = std::fopen(path.c_str(), "re");
    if (!file)
        return false;
    bool ok = std::fgets(out, static_cast<int>(size), file) != nullptr;
    std::fclose(file);
    if (!ok)
        return false;
    // The kernel ends the value with a newline, which the listing must not carry; strcspn gives
    // the text length when there is no newline, so that case only rewrites the existing zero.
    out[std::strcspn(out, "\n")] = '\0';
    return true;
}
#endif

// A device whose port path cannot be read gets location 0.
uint32_t LocationOf(libusb_device *dev)
{
    uint8_t ports[8];
    const int n = libusb_get_port_numbers(dev, ports, static_cast<int>(sizeof ports));
    return n > 0 ? EncodeUsbLocation(libusb_get_bus_number(dev), ports, n) : 0;
}

// One string of a listed device, without claiming it. A device that has no
// such string gives an empty text, not a failure.
int ReadDeviceString(ftdi_context *ftdi, libusb_device *dev, bool serial, char *out, size_t size)
{
    // Cleared first, so a missing string, or any failure, leaves an empty text and never stale
    // bytes.
    out[0] = '\0';
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(dev, &desc) < 0)
        return -11;
    // String index 0 in the device descriptor means the device has no such string, which gives
    // success with an empty text.
    if ((serial ? desc.iSerialNumber : desc.iProduct) == 0)
        return 0;
    // Only the buffer of the wanted string is passed; the others are null, so a single string is
    // fetched.
    int result =
        ftdi_usb_get_strings(ftdi, dev, nullptr, 0, serial ? nullptr : out, static_cast<int>(size),
                             serial ? out : nullptr, static_cast<int>(size));
#ifdef __linux__
    // -4 is the result StatusFor reads as DeviceNotOpened; when the sysfs copy can be read it
    // replaces the failure, and otherwise -4 is returned as it was.
    if (result == -4 && ReadSysfsString(dev, serial, out, size))
        return 0;
#endif
    return result;
}

} // namespace

void LibftdiDriver::ErrorText::Set(const char *call, const char *what, int code)
{
    // snprintf cuts at 160 bytes and always ends with a zero, so a long libusb text gives a
    // shortened message and no overrun.
    std::snprintf(text.data(), text.size(), "%s: %s (%d)", call, what, code);
}

LibftdiDriver::LibftdiDriver() = default;

// The results of these releases are not checked: each open slot is closed under its own lock, then
// the listing state is freed under the list lock.
LibftdiDriver::~LibftdiDriver()
{
    // Normally closed through Close() already; at this point nobody is left
    // to hear of a failed release.
    for (Device &d : devices_) {
        std::lock_guard lock(d.mutex);
        if (d.open) {
            ftdi_usb_close(d.ftdi);
            ftdi_free(d.ftdi);
            d.ftdi = nullptr;
            d.open = false;
        }
    }
    std::lock_guard lock(listMutex_);
    FreeList();
    if (listFtdi_)
        ftdi_free(listFtdi_);
}

// A handle is the address of a pool slot; any other pointer gives null without being dereferenced.
// A slot that was closed is still found, so each caller checks its open flag itself.
LibftdiDriver::Device *LibftdiDriver::Find(FT_HANDLE handle)
{
    for (Device &d : devices_)
        if (handle == static_cast<void *>(&d))
            return &d;
    return nullptr;
}

const LibftdiDriver::Device *LibftdiDriver::Find(FT_HANDLE handle) const
{
    return const_cast<LibftdiDriver *>(this)->Find(handle);
}

// Also zeroes the count, so ListedDevice refuses every index until the next enumeration.
void LibftdiDriver::FreeList()
{
    if (list_)
        ftdi_list_free(&list_);
    list_ = nullptr;
    listCount_ = 0;
}

// The previous list is dropped first, so an index taken from an earlier count refers to the new
// list. listed_ is set even on failure; ListedDevice then does not enumerate again, and the count
// of 0 makes every index give DeviceNotFound.
FT_STATUS LibftdiDriver::Enumerate(uint32_t *count)
{
    FreeList();
    listed_ = true;
    if (!listFtdi_) {
        // Tried again on every count: a USB bus may appear later.
        listFtdi_ = ftdi_new();
        if (!listFtdi_) {
            listError_.Set("ftdi_new", "no USB subsystem (libusb_init() failed)", -3);
            if (count)
                *count = 0;
            // Per the header's rule, a machine without USB lists no adapters with status 0; the
            // reason stays in listError_ for LastError().
            return ftd::Ok;
        }
    }
    // Vendor and product 0 stand for FTDI's own chips: 0403 with 6001, 6010,
    // 6011, 6014 and 6015. Naming 0403 alone would ask for product 0.
    int result = ftdi_usb_find_all(listFtdi_, &list_, 0, 0);
    if (result < 0) {
        listError_.Set("ftdi_usb_find_all", ErrorOf(listFtdi_), result);
        FreeList();
        if (count)
            *count = 0;
        return StatusFor(Call::FindAll, result);
    }
    // A non-negative result is the number of adapters found.
    listCount_ = static_cast<uint32_t>(result);
    if (count)
        *count = listCount_;
    return ftd::Ok;
}

// Lists on first use when nobody has counted yet, then walks the linked list index steps: index 2
// takes two next hops. listFtdi_ is checked because an enumeration without a USB subsystem returns
// Ok with no context.
FT_STATUS LibftdiDriver::ListedDevice(uint32_t index, libusb_device **out)
{
    if (!listed_) {
        FT_STATUS status = Enumerate(nullptr);
        if (status != ftd::Ok)
            return status;
    }
    if (!listFtdi_ || index >= listCount_) {
        listError_.Set("list", "no adapter at this index", static_cast<int>(index));
        return ftd::DeviceNotFound;
    }
    ftdi_device_list *entry = list_;
    for (uint32_t i = 0; i < index && entry; ++i)
        entry = entry->next;
    // Guards a list that is shorter than its count.
    if (!entry)
        return ftd::DeviceNotFound;
    *out = entry->dev;
    return ftd::Ok;
}

FT_STATUS LibftdiDriver::ReadLocation(uint32_t index, uint32_t *out)
{
    libusb_device *dev = nullptr;
    if (FT_STATUS status = ListedDevice(index, &dev); status != ftd::Ok)
        return status;
    *out = LocationOf(dev);
    return ftd::Ok;
}

// Reads into a 256-byte local buffer, then copies at most 64 or 16 characters plus a zero to out;
// on failure out is not written.
FT_STATUS LibftdiDriver::ReadString(uint32_t index, char *out, bool serial)
{
    libusb_device *dev = nullptr;
    if (FT_STATUS status = ListedDevice(index, &dev); status != ftd::Ok)
        return status;

    char text[StringBufferSize];
    int result = ReadDeviceString(listFtdi_, dev, serial, text, sizeof text);
    if (result < 0) {
        listError_.Set("ftdi_usb_get_strings", ErrorOf(listFtdi_), result);
        return StatusFor(Call::GetStrings, result);
    }
    libftdi_codes::CopyTruncated(
        out, serial ? libftdi_codes::MaxSerialChars : libftdi_codes::MaxDescriptionChars, text);
    return ftd::Ok;
}

// Every listing call runs under listMutex_. ListNumberOnly must be the whole flag word; otherwise
// ListByIndex must be set and the remaining bits exactly one kind: 0x40000002 asks for the
// description.
FT_STATUS LibftdiDriver::ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    std::lock_guard lock(listMutex_);
    if (flags == ftd::ListNumberOnly) {
        if (!arg1)
            return ftd::InvalidArgs;
        return Enumerate(static_cast<uint32_t *>(arg1));
    }
    const uint32_t which = flags & ~ftd::ListByIndex;
    if ((flags & ftd::ListByIndex) == 0 || !arg2 ||
        (which != ftd::ListSerialNumber && which != ftd::ListDescription &&
         which != ftd::ListLocation))
        return ftd::InvalidArgs;
    // The index travels in the pointer's value itself, not behind it.
    const auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg1));
    if (which == ftd::ListLocation)
        return ReadLocation(index, static_cast<uint32_t *>(arg2));
    return ReadString(index, static_cast<char *>(arg2), which == ftd::ListSerialNumber);
}

// The arg check applies to opens by location too, where arg carries the location itself, so
// location 0 arrives as a null pointer and is refused with InvalidArgs.
FT_STATUS LibftdiDriver::OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle)
{
    if (!arg || !handle ||
        (flags != ftd::OpenBySerialNumber && flags != ftd::OpenByDescription &&
         flags != ftd::OpenByLocation))
        return ftd::InvalidArgs;
    const bool byLocation = flags == ftd::OpenByLocation;
    const auto wantedLocation = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
    const char *wanted = byLocation ? "" : static_cast<const char *>(arg);
    const bool bySerial = flags == ftd::OpenBySerialNumber;

    // The list lock is held through the whole open; only OpenEx marks a slot open, so the free
    // slot picked here cannot be taken by another open before it is claimed at the end.
    std::lock_guard listLock(listMutex_);
    Device *slot = nullptr;
    for (Device &d : devices_) {
        std::lock_guard lock(d.mutex);
        if (!d.open) {
            slot = &d;
            break;
        }
    }
    if (!slot) {
        // All MaxOpenDevices slots are in use.
        listError_.Set("open", "too many adapters open", MaxOpenDevices);
        return ftd::InsufficientResources;
    }

    // The adapter gets its own context, so nothing of it depends on the list.
    ftdi_context *ftdi = ftdi_new();
    if (!ftdi) {
        listError_.Set("ftdi_new", "no USB subsystem (libusb_init() failed)", -3);
        // Matches the listing: with no USB subsystem, an open gives DeviceNotFound.
        return ftd::DeviceNotFound;
    }
    // Give the port back to the kernel's serial driver on close.
    ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    // A stalled transfer fails after this long instead of libftdi's 5 s, so
    // a close or shutdown never waits longer for the frame in progress.
    ftdi->usb_write_timeout = TransferTimeoutMs;
    ftdi->usb_read_timeout = TransferTimeoutMs;

    ftdi_device_list *list = nullptr;
    // The open searches again with its own context; listing indexes play no part, and a match is
    // made only by text or location.
    int found = ftdi_usb_find_all(ftdi, &list, 0, 0);
    if (found < 0) {
        listError_.Set("ftdi_usb_find_all", ErrorOf(ftdi), found);
        ftdi_free(ftdi);
        return StatusFor(Call::FindAll, found);
    }

    libusb_device *match = nullptr;
    // Holds the result of the last device whose string failed.
    int unreadable = 0; // a device we could not read may be the one asked for
    for (ftdi_device_list *e = list; e && !match; e = e->next) {
        if (byLocation) {
            if (LocationOf(e->dev) == wantedLocation)
                match = e->dev;
            continue;
        }
        char text[StringBufferSize];
        int result = ReadDeviceString(ftdi, e->dev, bySerial, text, sizeof text);
        // Compared as listed: cut as the list cuts it.
        text[std::min<size_t>(strnlen(text, sizeof text - 1),
                              bySerial ? libftdi_codes::MaxSerialChars
                                       : libftdi_codes::MaxDescriptionChars)] = '\0';
        // A device whose string could not be read is skipped, but its failure is kept. The
        // truncation above makes an open succeed with the text a listing handed out: a
        // 20-character serial is listed as its first 16 characters and compared as those 16 here.
        if (result < 0) {
            unreadable = result;
            listError_.Set("ftdi_usb_get_strings", ErrorOf(ftdi), result);
        } else if (std::strcmp(text, wanted) == 0) {
            match = e->dev;
        }
    }

    FT_STATUS status = ftd::Ok;
    if (!match) {
        // When nothing matched but some device could not be read, that failure is returned instead
        // of "not found": a wanted serial next to a device giving -4 without a sysfs copy ends as
        // DeviceNotOpened.
        if (unreadable < 0) {
            status = StatusFor(Call::GetStrings, unreadable);
        } else {
            listError_.Set(byLocation ? "open by location"
                           : bySerial ? "open by serial number"
                                      : "open by description",
                           "no such adapter", found);
            status = ftd::DeviceNotFound;
        }
    } else {
        // Opening resets the chip and leaves it at 9600 baud, 8N1.
        int result = ftdi_usb_open_dev(ftdi, match);
        if (result < 0) {
            listError_.Set("ftdi_usb_open_dev", ErrorOf(ftdi), result);
            status = StatusFor(Call::OpenDev, result);
        }
    }
    // The search list is freed on every path; the context is freed only on failure, and then the
    // chosen slot stays free.
    ftdi_list_free(&list);
    if (status != ftd::Ok) {
        ftdi_free(ftdi);
        return status;
    }

    // The recorded line is reset to 8N1 without break, the state the chip is left in after
    // opening, so a later break call resends that line rather than the settings of the slot's
    // previous adapter. The cleared listError_ makes LastError(nullptr) empty after a successful
    // open.
    std::lock_guard lock(slot->mutex);
    slot->ftdi = ftdi;
    slot->open = true;
    slot->bits = BITS_8;
    slot->stopBits = STOP_BIT_1;
    slot->parity = NONE;
    slot->breakOn = false;
    slot->error.Clear();
    listError_.Clear();
    *handle = slot;
    return ftd::Ok;
}

// The slot is released even when ftdi_usb_close fails, so a second close of the same handle gives
// InvalidHandle; the status still tells how the first close went.
FT_STATUS LibftdiDriver::Close(FT_HANDLE handle)
{
    Device *d = Find(handle);
    if (!d)
        return ftd::InvalidHandle;
    std::lock_guard lock(d->mutex);
    if (!d->open)
        return ftd::InvalidHandle;
    int result = ftdi_usb_close(d->ftdi);
    if (result < 0)
        d->error.Set("ftdi_usb_close", ErrorOf(d->ftdi), result);
    // The adapter is gone from us either way.
    ftdi_free(d->ftdi);
    d->ftdi = nullptr;
    d->open = false;
    return StatusFor(Call::Close, result);
}

// written is zeroed first, so a caller sees 0 after any failure. Arguments are checked before the
// lock is taken: libftdi takes an int count, so anything above INT_MAX is refused, and a null
// buffer is allowed only with count 0.
FT_STATUS LibftdiDriver::Write(FT_HANDLE handle, const void *buffer, uint32_t count,
                               uint32_t *written)
{
    if (written)
        *written = 0;
    Device *d = Find(handle);
    if (!d)
        return ftd::InvalidHandle;
    if (count > static_cast<uint32_t>(std::numeric_limits<int>::max()) || (!buffer && count))
        return ftd::InvalidArgs;
    std::lock_guard lock(d->mutex);
    if (!d->open)
        return ftd::InvalidHandle;
    int result = ftdi_write_data(d->ftdi, static_cast<const unsigned char *>(buffer),
                                 static_cast<int>(count));
    if (result < 0) {
        d->error.Set("ftdi_write_data", ErrorOf(d->ftdi), result);
        return StatusFor(Call::Write, result);
    }
    if (written)
        *written = static_cast<uint32_t>(result);
    return ftd::Ok;
}

FT_STATUS LibftdiDriver::SetBaudRate(FT_HANDLE handle, uint32_t baud)
{
    Device *d = Find(handle);
    if (!d)
        return ftd::InvalidHandle;
    std::lock_guard lock(d->mutex);
    if (!d->open)
        return ftd::InvalidHandle;
    // Rate 0, or one that does not fit libftdi's int, is refused without calling libftdi; the
    // error text carries code 0.
    if (baud == 0 || baud > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
        d->error.Set("ftdi_set_baudrate", "baud rate out of range", 0);
        return ftd::InvalidBaudRate;
    }
    int result = ftdi_set_baudrate(d->ftdi, static_cast<int>(baud));
    if (result < 0) {
        d->error.Set("ftdi_set_baudrate", ErrorOf(d->ftdi), result);
        return StatusFor(Call::SetBaudRate, result);
    }
    return ftd::Ok;
}

// Each part not given is taken from the settings recorded in the slot. They are stored only after
// libftdi succeeds, so after a failure the record still holds the last line that was set. After
// SetDataCharacteristics(7, 2, 2), SetBreakOn sends 7 bits, 2 stop bits, even parity and BREAK_ON.
FT_STATUS LibftdiDriver::SetLine(FT_HANDLE handle, std::optional<int> bits,
                                 std::optional<int> stopBits, std::optional<int> parity,
                                 std::optional<bool> breakOn)
{
    Device *d = Find(handle);
    if (!d)
        return ftd::InvalidHandle;
    std::lock_guard lock(d->mutex);
    if (!d->open)
        return ftd::InvalidHandle;
    const int newBits = bits.value_or(d->bits);
    const int newStop = stopBits.value_or(d->stopBits);
    const int newParity = parity.value_or(d->parity);
    const bool newBreak = breakOn.value_or(d->breakOn);
    int result = ftdi_set_line_property2(
        d->ftdi, static_cast<ftdi_bits_type>(newBits), static_cast<ftdi_stopbits_type>(newStop),
        static_cast<ftdi_parity_type>(newParity), newBreak ? BREAK_ON : BREAK_OFF);
    if (result < 0) {
        d->error.Set("ftdi_set_line_property2", ErrorOf(d->ftdi), result);
        return StatusFor(Call::SetLineProperty, result);
    }
    d->bits = newBits;
    d->stopBits = newStop;
    d->parity = newParity;
    d->breakOn = newBreak;
    return ftd::Ok;
}

FT_STATUS LibftdiDriver::SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength,
                                                uint8_t stopBits, uint8_t parity)
{
    auto bits = libftdi_codes::WordLength(wordLength);
    auto stop = libftdi_codes::StopBits(stopBits);
    auto par = libftdi_codes::Parity(parity);
    // The codes are checked before any lock; the error text is kept only for a handle of this
    // driver, and names the first unknown code in the order word length, stop bits, parity.
    if (!bits || !stop || !par) {
        if (Device *d = Find(handle)) {
            std::lock_guard lock(d->mutex);
            d->error.Set("SetDataCharacteristics", "unknown line code",
                         !bits   ? wordLength
                         : !stop ? stopBits
                                 : parity);
        }
        return ftd::InvalidParameter;
    }
    // A break that is on stays on.
    return SetLine(handle, bits, stop, par, std::nullopt);
}

// libftdi sets break together with the whole line, so both break calls resend the recorded
// settings.
FT_STATUS LibftdiDriver::SetBreakOn(FT_HANDLE handle)
{
    return SetLine(handle, std::nullopt, std::nullopt, std::nullopt, true);
}

FT_STATUS LibftdiDriver::SetBreakOff(FT_HANDLE handle)
{
    return SetLine(handle, std::nullopt, std::nullopt, std::nullopt, false);
}

// A null handle reads the listing and opening text under the list lock; a handle reads its slot's
// text under the slot's lock. Both are copied out into a new string.
std::string LibftdiDriver::LastError(FT_HANDLE handle) const
{
    if (!handle) {
        std::lock_guard lock(listMutex_);
        return listError_.text.data();
    }
    const Device *d = Find(handle);
    if (!d)
        return "not an adapter of this driver";
    std::lock_guard lock(d->mutex);
    return d->error.text.data();
}

// Each slot is read under its own lock, one slot after another.
int LibftdiDriver::OpenDeviceCount() const
{
    int n = 0;
    for (const Device &d : devices_) {
        std::lock_guard lock(d.mutex);
        n += d.open ? 1 : 0;
    }
    return n;
}
