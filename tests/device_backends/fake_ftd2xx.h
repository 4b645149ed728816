// SPDX-License-Identifier: Apache-2.0
// A stand-in for the vendor driver library, built as a loadable module (on
// Windows as FTD2XX.DLL beside the test program): it exports the driver
// calls Pelmar uses, remembers the last one with its arguments, answers with
// a status the test sets, and journals every call to the file that
// FAKE_FTD2XX_JOURNAL names, when set.
#pragma once

#include <cstdint>

struct FakeVendorCall {
    char name[32];
    uintptr_t args[4];
};

// What the module hands back through the out-arguments.
inline constexpr const char *FakeSerial = "FAKE0001";
inline constexpr uintptr_t FakeHandle = 0x5eed;
inline constexpr uint32_t FakeCount = 3;

// The module's own exports for the test: fake_last_call, fake_set_status.
using FakeLastCallFn = FakeVendorCall *(*)();
using FakeSetStatusFn = void (*)(uint32_t);
