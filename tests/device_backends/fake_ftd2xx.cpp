// SPDX-License-Identifier: Apache-2.0
#include "fake_ftd2xx.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Exported undecorated, as the vendor's library exports them; the driver
// calls use the Windows calling convention there.
#ifdef _WIN32
#define FAKE_EXPORT extern "C" __declspec(dllexport)
// The Windows build exports the calls with __stdcall. Elsewhere, default visibility lets dlsym
// find them, and extern "C" keeps the names undecorated on both.
#define FAKE_CALL __stdcall
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#define FAKE_CALL
#endif

namespace {

// Holds the most recent call. It is overwritten by each export and read through fake_last_call.
FakeVendorCall g_last{};
// Every export returns this status until fake_set_status changes it; it starts at 0.
uint32_t g_status = 0;

uint32_t Record(const char *name, uintptr_t a0 = 0, uintptr_t a1 = 0, uintptr_t a2 = 0,
                uintptr_t a3 = 0)
{
    // The reset clears unused arguments to 0 and zeroes the name. strncpy then copies at most 31
    // characters, so the name stays terminated.
    g_last = {};
    std::strncpy(g_last.name, name, sizeof g_last.name - 1);
    g_last.args[0] = a0;
    g_last.args[1] = a1;
    g_last.args[2] = a2;
    g_last.args[3] = a3;
    return g_status;
}

uintptr_t U(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// With FAKE_FTD2XX_JOURNAL set, every call is also appended to that file as
// one line: its name and the arguments that are values, not addresses. A
// program run against the stand-in is checked from it.
std::FILE *JournalFile()
{
    // The static is set once, on the first call. An unset or empty variable leaves it null and
    // turns Journal into a no-op. Otherwise the file is opened for appending and stays open.
    static std::FILE *const file = [] {
        const char *name = std::getenv("FAKE_FTD2XX_JOURNAL");
        return name && *name ? std::fopen(name, "a") : nullptr;
    }();
    return file;
}

// The format attribute lets the compiler check the arguments against the format. The flush after
// each line keeps the journal complete even if the program stops abruptly.
__attribute__((format(printf, 1, 2))) void Journal(const char *format, ...)
{
    std::FILE *file = JournalFile();
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fflush(file);
}

} // namespace

// The test reads the record through this pointer. The next driver call overwrites it.
FAKE_EXPORT FakeVendorCall *fake_last_call()
{
    return &g_last;
}
FAKE_EXPORT void fake_set_status(uint32_t status)
{
    g_status = status;
}

FAKE_EXPORT uint32_t FAKE_CALL FT_ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    // Only the count flag writes a number. Any other flags copy FakeSerial into arg2, so a
    // description query also gets the serial.
    if (flags == 0x80000000u)
        *static_cast<uint32_t *>(arg1) = FakeCount;
    else
        std::strcpy(static_cast<char *>(arg2), FakeSerial);
    // Only the flags are journaled, not the two pointer arguments.
    Journal("FT_ListDevices 0x%08x", static_cast<unsigned>(flags));
    return Record("FT_ListDevices", U(arg1), U(arg2), flags);
}

FAKE_EXPORT uint32_t FAKE_CALL FT_OpenEx(void *arg, uint32_t flags, void **handle)
{
    *handle = reinterpret_cast<void *>(FakeHandle);
    Journal("FT_OpenEx %s %u", static_cast<const char *>(arg), static_cast<unsigned>(flags));
    return Record("FT_OpenEx", U(arg), flags, U(handle));
}

FAKE_EXPORT uint32_t FAKE_CALL FT_Close(void *handle)
{
    Journal("FT_Close");
    return Record("FT_Close", U(handle));
}

FAKE_EXPORT uint32_t FAKE_CALL FT_Write(void *handle, void *buffer, uint32_t count,
                                        uint32_t *written)
{
    *written = count - 1; // tells a forwarded count from a made-up one
    // With a count of 4 the caller sees 3 written, which the forwarding test checks.
    Journal("FT_Write %u", static_cast<unsigned>(count));
    return Record("FT_Write", U(handle), U(buffer), count, U(written));
}

FAKE_EXPORT uint32_t FAKE_CALL FT_SetBaudRate(void *handle, uint32_t baud)
{
    Journal("FT_SetBaudRate %u", static_cast<unsigned>(baud));
    return Record("FT_SetBaudRate", U(handle), baud);
}

FAKE_EXPORT uint32_t FAKE_CALL FT_SetDataCharacteristics(void *handle, uint8_t wordLength,
                                                         uint8_t stopBits, uint8_t parity)
{
    Journal("FT_SetDataCharacteristics %u %u %u", wordLength, stopBits, parity);
    return Record("FT_SetDataCharacteristics", U(handle), wordLength, stopBits, parity);
}

FAKE_EXPORT uint32_t FAKE_CALL FT_SetBreakOn(void *handle)
{
    Journal("FT_SetBreakOn");
    return Record("FT_SetBreakOn", U(handle));
}

// Records both timeouts, which a good open is expected to set to 500 each.
FAKE_EXPORT uint32_t FAKE_CALL FT_SetTimeouts(void *handle, uint32_t readMs, uint32_t writeMs)
{
    Journal("FT_SetTimeouts %u %u", static_cast<unsigned>(readMs), static_cast<unsigned>(writeMs));
    return Record("FT_SetTimeouts", U(handle), readMs, writeMs);
}

#ifndef FAKE_WITHOUT_BREAK_OFF
// Defining FAKE_WITHOUT_BREAK_OFF builds a module without this export: a library lacking one of
// the calls.
FAKE_EXPORT uint32_t FAKE_CALL FT_SetBreakOff(void *handle)
{
    Journal("FT_SetBreakOff");
    return Record("FT_SetBreakOff", U(handle));
}
#endif
