// SPDX-License-Identifier: Apache-2.0
#include "device/vendor_driver.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
// Expands to WINAPI on Windows, so the pointer types below use the calling convention the DLL
// exports. Elsewhere it is empty.
#define PELMAR_FT_CALL WINAPI
#else
#include <dlfcn.h>
#define PELMAR_FT_CALL
#endif

#if defined(_WIN32)
const char *const VendorLibraryName = "FTD2XX.DLL";
#elif defined(__APPLE__)
const char *const VendorLibraryName = "libftd2xx.dylib";
#else
const char *const VendorLibraryName = "libftd2xx.so";
#endif

namespace {

// The library's calls as it exports them: every status and count is 32-bit,
// every handle pointer-sized, and on Windows the calls are WINAPI.
using ListDevicesFn = FT_STATUS(PELMAR_FT_CALL *)(void *arg1, void *arg2, uint32_t flags);
using OpenExFn = FT_STATUS(PELMAR_FT_CALL *)(void *arg, uint32_t flags, FT_HANDLE *handle);
using CloseFn = FT_STATUS(PELMAR_FT_CALL *)(FT_HANDLE handle);
using WriteFn = FT_STATUS(PELMAR_FT_CALL *)(FT_HANDLE handle, void *buffer, uint32_t count,
                                            uint32_t *written);
using SetBaudRateFn = FT_STATUS(PELMAR_FT_CALL *)(FT_HANDLE handle, uint32_t baud);
using SetDataCharacteristicsFn = FT_STATUS(PELMAR_FT_CALL *)(FT_HANDLE handle, uint8_t wordLength,
                                                             uint8_t stopBits, uint8_t parity);
using BreakFn = FT_STATUS(PELMAR_FT_CALL *)(FT_HANDLE handle);
using SetTimeoutsFn = FT_STATUS(PELMAR_FT_CALL *)(FT_HANDLE handle, uint32_t readMs,
                                                  uint32_t writeMs);

// The library's default write time-out is infinite: a stalled adapter would
// hold the output lock, and with it Close and shutdown, for good.
constexpr uint32_t TransferTimeoutMs = 500;

#ifdef _WIN32
using LibraryHandle = HMODULE;

// The name as the wide text the loader takes; names are UTF-8.
std::wstring WideName(const char *name)
{
    // Passing −1 counts the terminating null, so size is one more than the number of characters.
    // Zero means the text is not valid UTF-8, and the empty result then makes OpenLibrary fail.
    const int size = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), size);
    // Drops the terminating null that the conversion wrote, leaving a wstring of just the
    // characters.
    wide.resize(static_cast<size_t>(size - 1));
    return wide;
}

LibraryHandle OpenLibrary(const char *name, std::string *error)
{
    // Only the program's own folder and the system folder: never the current
    // folder (a DLL planted beside a document the operator opens) nor PATH.
    const std::wstring wide = WideName(name);
    // An empty name skips LoadLibraryExW and goes straight to the failure path, which reports
    // GetLastError.
    HMODULE module =
        wide.empty()
            ? nullptr
            : LoadLibraryExW(wide.c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && error)
        *error = std::string(name) + ": not loaded (error " + std::to_string(GetLastError()) + ")";
    return module;
}

void CloseLibrary(LibraryHandle library)
{
    FreeLibrary(library);
}

// GetProcAddress returns null for a missing name. Resolve relies on that null to report the first
// missing call.
template <typename Fn> Fn Symbol(LibraryHandle library, const char *name)
{
    // Through the generic function type, which every function pointer may
    // be cast to without a warning.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}
#else
using LibraryHandle = void *;

LibraryHandle OpenLibrary(const char *name, std::string *error)
{
    // RTLD_NOW binds all of the library's symbols at load, so a library with unresolvable
    // dependencies fails here rather than at its first call. RTLD_LOCAL keeps its symbols away
    // from later loads.
    void *library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        // dlerror can return null, and only then is the generic message used.
        const char *why = dlerror();
        *error = why ? why : std::string(name) + ": not loaded";
    }
    return library;
}

void CloseLibrary(LibraryHandle library)
{
    dlclose(library);
}

template <typename Fn> Fn Symbol(LibraryHandle library, const char *name)
{
    return reinterpret_cast<Fn>(dlsym(library, name));
}
#endif

// Each member is a function pointer, so VendorDriver's methods are single indirect calls with no
// lookup by name.
struct VendorCalls {
    ListDevicesFn listDevices = nullptr;
    OpenExFn openEx = nullptr;
    CloseFn close = nullptr;
    WriteFn write = nullptr;
    SetBaudRateFn setBaudRate = nullptr;
    SetDataCharacteristicsFn setDataCharacteristics = nullptr;
    BreakFn setBreakOn = nullptr;
    BreakFn setBreakOff = nullptr;
    SetTimeoutsFn setTimeouts = nullptr; // optional
};

// Resolves every call; the name of the first missing one otherwise.
const char *Resolve(LibraryHandle library, VendorCalls &calls)
{
    // Pairs each required name with whether it resolved. The first unresolved entry, in table
    // order, is the one reported.
    struct Entry {
        const char *name;
        bool resolved;
    };
    calls.listDevices = Symbol<ListDevicesFn>(library, "FT_ListDevices");
    calls.openEx = Symbol<OpenExFn>(library, "FT_OpenEx");
    calls.close = Symbol<CloseFn>(library, "FT_Close");
    calls.write = Symbol<WriteFn>(library, "FT_Write");
    calls.setBaudRate = Symbol<SetBaudRateFn>(library, "FT_SetBaudRate");
    calls.setDataCharacteristics =
        Symbol<SetDataCharacteristicsFn>(library, "FT_SetDataCharacteristics");
    calls.setBreakOn = Symbol<BreakFn>(library, "FT_SetBreakOn");
    calls.setBreakOff = Symbol<BreakFn>(library, "FT_SetBreakOff");
    calls.setTimeouts = Symbol<SetTimeoutsFn>(library, "FT_SetTimeouts");
    // FT_SetTimeouts is left out of the table, so a library without it is still accepted. OpenEx
    // then skips setting the time-outs.
    const Entry entries[] = {
        {"FT_ListDevices", calls.listDevices != nullptr},
        {"FT_OpenEx", calls.openEx != nullptr},
        {"FT_Close", calls.close != nullptr},
        {"FT_Write", calls.write != nullptr},
        {"FT_SetBaudRate", calls.setBaudRate != nullptr},
        {"FT_SetDataCharacteristics", calls.setDataCharacteristics != nullptr},
        {"FT_SetBreakOn", calls.setBreakOn != nullptr},
        {"FT_SetBreakOff", calls.setBreakOff != nullptr},
    };
    for (const Entry &e : entries)
        if (!e.resolved)
            return e.name;
    return nullptr;
}

class VendorDriver final : public FtdiDriver {
public:
    // Takes ownership of the library handle. Copying is deleted so that the destructor's
    // CloseLibrary runs exactly once.
    VendorDriver(LibraryHandle library, const VendorCalls &calls) : library_(library), calls_(calls)
    {
    }
    ~VendorDriver() override { CloseLibrary(library_); }
    VendorDriver(const VendorDriver &) = delete;
    VendorDriver &operator=(const VendorDriver &) = delete;

    FT_STATUS ListDevices(void *arg1, void *arg2, uint32_t flags) override
    {
        return calls_.listDevices(arg1, arg2, flags);
    }
    FT_STATUS OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle) override
    {
        const FT_STATUS status = calls_.openEx(arg, flags, handle);
        // Time-outs are set only on a handle that opened successfully. Their status is ignored, so
        // the open still succeeds without them.
        if (status == ftd::Ok && calls_.setTimeouts)
            calls_.setTimeouts(*handle, TransferTimeoutMs, TransferTimeoutMs); // best effort
        return status;
    }
    FT_STATUS Close(FT_HANDLE handle) override { return calls_.close(handle); }
    FT_STATUS Write(FT_HANDLE handle, const void *buffer, uint32_t count,
                    uint32_t *written) override
    {
        // The library only reads the buffer; its declaration lacks the const.
        return calls_.write(handle, const_cast<void *>(buffer), count, written);
    }
    FT_STATUS SetBaudRate(FT_HANDLE handle, uint32_t baud) override
    {
        return calls_.setBaudRate(handle, baud);
    }
    FT_STATUS SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits,
                                     uint8_t parity) override
    {
        return calls_.setDataCharacteristics(handle, wordLength, stopBits, parity);
    }
    FT_STATUS SetBreakOn(FT_HANDLE handle) override { return calls_.setBreakOn(handle); }
    FT_STATUS SetBreakOff(FT_HANDLE handle) override { return calls_.setBreakOff(handle); }

private:
    LibraryHandle library_;
    VendorCalls calls_;
};

} // namespace

std::unique_ptr<FtdiDriver> LoadVendorDriver(const char *library, std::string *whyNot)
{
    // A null argument means the platform's default file name. On Windows, either name then goes
    // through the restricted search in OpenLibrary.
    const char *name = library ? library : VendorLibraryName;
    LibraryHandle handle = OpenLibrary(name, whyNot);
    if (!handle)
        return nullptr;
    VendorCalls calls;
    // On a missing call, the library is closed here because no VendorDriver exists to own it.
    // whyNot, if given, names the library and the first missing call.
    if (const char *missing = Resolve(handle, calls)) {
        if (whyNot)
            *whyNot = std::string(name) + ": no " + missing;
        CloseLibrary(handle);
        return nullptr;
    }
    // From here on the driver owns the handle and the resolved pointers.
    return std::make_unique<VendorDriver>(handle, calls);
}
