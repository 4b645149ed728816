// SPDX-License-Identifier: Apache-2.0
// The small part of the FTDI D2XX driver interface that Pelmar uses, in our
// own words. One member per driver call, with the driver's arguments, each
// returning the driver's raw status. Backends: the vendor library loaded at
// run time, libftdi1, and in-process virtual adapters.
#pragma once

#include <cstdint>

using FT_STATUS = uint32_t;
using FT_HANDLE = void *;

namespace ftd {

// Status codes as the driver reports them.
inline constexpr FT_STATUS Ok = 0;
inline constexpr FT_STATUS InvalidHandle = 1;
inline constexpr FT_STATUS DeviceNotFound = 2;
inline constexpr FT_STATUS DeviceNotOpened = 3;
inline constexpr FT_STATUS IoError = 4;
inline constexpr FT_STATUS InsufficientResources = 5;
inline constexpr FT_STATUS InvalidParameter = 6;
inline constexpr FT_STATUS InvalidBaudRate = 7;
inline constexpr FT_STATUS InvalidArgs = 16;
inline constexpr FT_STATUS OtherError = 17;

// Flags of the device listing call.
inline constexpr uint32_t ListNumberOnly = 0x80000000u;
inline constexpr uint32_t ListByIndex = 0x40000000u;
inline constexpr uint32_t ListSerialNumber = 1;
inline constexpr uint32_t ListDescription = 2;
// With ListByIndex: arg2 points at a 32-bit location id.
inline constexpr uint32_t ListLocation = 4;

// Flags of the open call: what the text names.
inline constexpr uint32_t OpenBySerialNumber = 1;
inline constexpr uint32_t OpenByDescription = 2;
// The argument carries the location id itself.
inline constexpr uint32_t OpenByLocation = 4;

// Line codes as the driver reads them.
inline constexpr uint8_t Bits8 = 8;
inline constexpr uint8_t Bits7 = 7;
inline constexpr uint8_t StopBits1 = 0;
inline constexpr uint8_t StopBits15 = 1;
inline constexpr uint8_t StopBits2 = 2;
inline constexpr uint8_t ParityNone = 0;
inline constexpr uint8_t ParityOdd = 1;
inline constexpr uint8_t ParityEven = 2;
inline constexpr uint8_t ParityMark = 3;
inline constexpr uint8_t ParitySpace = 4;

} // namespace ftd

// Every member may be called from the user-interface thread and the output
// thread; callers keep a frame and a close from overlapping.
class FtdiDriver {
public:
    virtual ~FtdiDriver() = default;
    // FT_ListDevices: with ListNumberOnly, arg1 points at a 32-bit count;
    // with ListByIndex, arg1 carries the index itself and arg2 the buffer.
    virtual FT_STATUS ListDevices(void *arg1, void *arg2, uint32_t flags) = 0;
    virtual FT_STATUS OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle) = 0;
    virtual FT_STATUS Close(FT_HANDLE handle) = 0;
    virtual FT_STATUS Write(FT_HANDLE handle, const void *buffer, uint32_t count,
                            uint32_t *written) = 0;
    virtual FT_STATUS SetBaudRate(FT_HANDLE handle, uint32_t baud) = 0;
    virtual FT_STATUS SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits,
                                             uint8_t parity) = 0;
    virtual FT_STATUS SetBreakOn(FT_HANDLE handle) = 0;
    virtual FT_STATUS SetBreakOff(FT_HANDLE handle) = 0;
};

// Buffer sizes the driver writes into, terminating zero included.
inline constexpr int DescriptionBufferSize = 64;
inline constexpr int SerialNumberBufferSize = 16;
