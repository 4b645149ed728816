#include "fake_ftd2xx.h"

#include <cstring>

// Exported undecorated, as the vendor's library exports them; the driver
// calls use the Windows calling convention there.
#ifdef _WIN32
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#define FAKE_CALL __stdcall
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#define FAKE_CALL
#endif

namespace {

FakeVendorCall g_last{};
uint32_t g_status = 0;

uint32_t Record(const char *name, uintptr_t a0 = 0, uintptr_t a1 = 0, uintptr_t a2 = 0,
                uintptr_t a3 = 0)
{
    g_last = {};
    std::strncpy(g_last.name, name, sizeof g_last.name - 1);
    g_last.args[0] = a0;
    g_last.args[1] = a1;
    g_last.args[2] = a2;
    g_last.args[3] = a3;
    return g_status;
}

uintptr_t U(const void *p) { return reinterpret_cast<uintptr_t>(p); }

} // namespace

FAKE_EXPORT FakeVendorCall *fake_last_call() { return &g_last; }
FAKE_EXPORT void fake_set_status(uint32_t status) { g_status = status; }

FAKE_EXPORT uint32_t FAKE_CALL FT_ListDevices(void *arg1, void *arg2, uint32_t flags)
{
    if (flags == 0x80000000u)
        *static_cast<uint32_t *>(arg1) = FakeCount;
    else
        std::strcpy(static_cast<char *>(arg2), FakeSerial);
    return Record("FT_ListDevices", U(arg1), U(arg2), flags);
}

FAKE_EXPORT uint32_t FAKE_CALL FT_OpenEx(void *arg, uint32_t flags, void **handle)
{
    *handle = reinterpret_cast<void *>(FakeHandle);
    return Record("FT_OpenEx", U(arg), flags, U(handle));
}

FAKE_EXPORT uint32_t FAKE_CALL FT_Close(void *handle) { return Record("FT_Close", U(handle)); }

FAKE_EXPORT uint32_t FAKE_CALL FT_Write(void *handle, void *buffer, uint32_t count, uint32_t *written)
{
    *written = count - 1; // tells a forwarded count from a made-up one
    return Record("FT_Write", U(handle), U(buffer), count, U(written));
}

FAKE_EXPORT uint32_t FAKE_CALL FT_SetBaudRate(void *handle, uint32_t baud)
{
    return Record("FT_SetBaudRate", U(handle), baud);
}

FAKE_EXPORT uint32_t FAKE_CALL FT_SetDataCharacteristics(void *handle, uint8_t wordLength, uint8_t stopBits,
                                               uint8_t parity)
{
    return Record("FT_SetDataCharacteristics", U(handle), wordLength, stopBits, parity);
}

FAKE_EXPORT uint32_t FAKE_CALL FT_SetBreakOn(void *handle) { return Record("FT_SetBreakOn", U(handle)); }

#ifndef FAKE_WITHOUT_BREAK_OFF
FAKE_EXPORT uint32_t FAKE_CALL FT_SetBreakOff(void *handle) { return Record("FT_SetBreakOff", U(handle)); }
#endif
