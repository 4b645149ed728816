// SPDX-License-Identifier: Apache-2.0
#include "device/system_driver.h"
#include "device/vendor_driver.h"
#include "fake_ftd2xx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

namespace fs = std::filesystem;

// Turns a pointer into the integer form that the module records, so addresses can be compared.
uintptr_t U(const void *p)
{
    return reinterpret_cast<uintptr_t>(p);
}

#ifdef _WIN32
// Found by its own name in the test program's folder, as the real library is
// found beside the program.
constexpr const char *StandIn = nullptr;
// A name chosen so that no such library exists.
constexpr const char *AbsentLibrary = "pelmar-absent-ftd2xx.dll";
using Module = HMODULE;

// The stand-in as already loaded, without a reference of our own.
Module LoadedStandIn()
{
    // GetModuleHandleW takes no reference, which is why ReleaseModule does nothing here.
    return GetModuleHandleW(L"FTD2XX.DLL");
}
void ReleaseModule(Module) {}
template <typename Fn> Fn Export(Module module, const char *name)
{
    // Going through a plain function pointer converts the FARPROC to the wanted type.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

fs::path ProgramFolder()
{
    wchar_t path[MAX_PATH];
    // With a null module this is the test program's own path, and n is its length.
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, n)).parent_path();
}
#else
// FAKE_FTD2XX gives the module's path to load on this platform.
constexpr const char *StandIn = FAKE_FTD2XX;
constexpr const char *AbsentLibrary = "libpelmar-absent-ftd2xx.so";
using Module = void *;

Module LoadedStandIn()
{
    // RTLD_NOLOAD returns the module only if it is already loaded. It still takes a reference,
    // which ReleaseModule drops with dlclose.
    return dlopen(FAKE_FTD2XX, RTLD_NOW | RTLD_NOLOAD);
}
void ReleaseModule(Module module)
{
    dlclose(module);
}
template <typename Fn> Fn Export(Module module, const char *name)
{
    return reinterpret_cast<Fn>(dlsym(module, name));
}
#endif

TEST(VendorDriverLoad, AbsentLibraryGivesNoDriverAndSaysWhy)
{
    std::string why;
    // A failed load returns no driver and writes a reason that names the library.
    EXPECT_EQ(LoadVendorDriver(AbsentLibrary, &why), nullptr);
    EXPECT_NE(why.find(AbsentLibrary), std::string::npos) << why;
}

TEST(VendorDriverLoad, LibraryLackingOneCallGivesNoDriver)
{
    std::string why;
    // A single missing export rejects the whole library, and the reason names the call that is
    // missing.
    EXPECT_EQ(LoadVendorDriver(FAKE_FTD2XX_PARTIAL, &why), nullptr);
    EXPECT_NE(why.find("no FT_SetBreakOff"), std::string::npos) << why;
}

#ifdef _WIN32
// The program's choice at start-up takes FTD2XX.DLL from the program's folder.
TEST(VendorDriverLoad, SystemDriverIsTheVendorLibraryBesideTheProgram)
{
    std::string which;
    // At start-up the program picks the vendor library and says so through which. The library's
    // folder must be the program's own.
    const auto driver = MakeSystemDriver(&which);
    EXPECT_NE(driver, nullptr);
    EXPECT_EQ(which, "vendor driver library");
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(LoadedStandIn(), path, MAX_PATH);
    EXPECT_EQ(fs::path(std::wstring(path, n)).parent_path(), ProgramFolder());
}

// A copy of the stand-in under another name in a folder of the test's own;
// removed again at the end.
class PlantedCopy {
public:
    PlantedCopy(const fs::path &folder, const wchar_t *name) : file_(folder / name)
    {
        std::error_code ec;
        // With the error-code overload a failed copy does not throw. It only leaves Placed false.
        fs::copy_file(ProgramFolder() / L"FTD2XX.DLL", file_, ec);
        placed_ = !ec;
    }
    ~PlantedCopy()
    {
        std::error_code ignored;
        fs::remove(file_, ignored);
    }
    PlantedCopy(const PlantedCopy &) = delete;
    PlantedCopy &operator=(const PlantedCopy &) = delete;
    bool Placed() const { return placed_; }

private:
    fs::path file_;
    bool placed_ = false;
};

// A library left in the current folder (beside a document the operator
// opens) is not loaded, though the system's default search would take it.
TEST(VendorDriverLoad, LibraryInTheCurrentFolderIsNotLoaded)
{
    // The folder name holds a non-ASCII letter, so the test also runs from such a path.
    const fs::path folder = fs::temp_directory_path() / L"pelmar-planted-\u00e9";
    fs::create_directories(folder);
    const fs::path before = fs::current_path();
    {
        PlantedCopy planted(folder, L"planted_ftd2xx.dll");
        ASSERT_TRUE(planted.Placed());
        // From this folder the default search finds the copy, as the LoadLibraryW call confirms.
        // The old folder is restored before the copy is removed.
        fs::current_path(folder);
        HMODULE byDefaultSearch = LoadLibraryW(L"planted_ftd2xx.dll");
        EXPECT_NE(byDefaultSearch, nullptr) << "the planted library should be reachable at all";
        if (byDefaultSearch)
            FreeLibrary(byDefaultSearch);

        std::string why;
        EXPECT_EQ(LoadVendorDriver("planted_ftd2xx.dll", &why), nullptr);
        EXPECT_NE(why.find("planted_ftd2xx.dll: not loaded"), std::string::npos) << why;
        // No module by that name is loaded, so LoadVendorDriver refused the library before loading
        // it at all.
        EXPECT_EQ(GetModuleHandleW(L"planted_ftd2xx.dll"), nullptr);
        fs::current_path(before);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The system folder is searched as well, where a driver installer puts it.
TEST(VendorDriverLoad, LibraryInTheSystemFolderIsFoundByName)
{
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(n, 0u);
    // The copy is removed again when the test ends.
    PlantedCopy installed(fs::path(std::wstring(system, n)), L"pelmar_test_ftd2xx.dll");
    // A system folder that cannot be written skips the test instead of failing it.
    if (!installed.Placed())
        GTEST_SKIP() << "the system folder cannot be written here";
    std::string why;
    EXPECT_NE(LoadVendorDriver("pelmar_test_ftd2xx.dll", &why), nullptr) << why;
}
#else
TEST(VendorDriverLoad, SystemDriverFallsBackToLibftdiWithoutTheVendorLibrary)
{
    // Any vendor library found here skips the test, since the fallback is only taken without one.
    if (LoadVendorDriver())
        GTEST_SKIP() << "the vendor driver library is installed here";
    std::string which;
    // A build with libftdi gets that driver, named "libftdi1". Without it there is no driver, only
    // a reason.
    auto driver = MakeSystemDriver(&which);
#ifdef PELMAR_HAVE_LIBFTDI
    EXPECT_NE(driver, nullptr);
    EXPECT_EQ(which, "libftdi1");
#else
    EXPECT_EQ(driver, nullptr);
    EXPECT_FALSE(which.empty());
#endif
}
#endif

class VendorForwarding : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // On Windows StandIn is null and the library is found by its own name beside the program.
        // Elsewhere it is the module's path.
        driver = LoadVendorDriver(StandIn, &why);
        ASSERT_NE(driver, nullptr) << why;
        // The same module, to reach its record of the last call.
        module = LoadedStandIn();
        ASSERT_NE(module, nullptr);
        lastCall = Export<FakeLastCallFn>(module, "fake_last_call");
        setStatus = Export<FakeSetStatusFn>(module, "fake_set_status");
        // Both exports are looked up by name, and a missing one stops the test.
        ASSERT_TRUE(lastCall && setStatus);
    }
    void TearDown() override
    {
        // Drops the reference LoadedStandIn took; this does nothing on Windows.
        if (module)
            ReleaseModule(module);
    }
    std::unique_ptr<FtdiDriver> driver;
    Module module = nullptr;
    FakeLastCallFn lastCall = nullptr;
    FakeSetStatusFn setStatus = nullptr;
};

TEST_F(VendorForwarding, EachCallReachesTheLibraryWithItsArgumentsAndBringsBackItsStatus)
{
    const FT_HANDLE h = reinterpret_cast<FT_HANDLE>(0xabc0);
    uint32_t count = 0;
    char text[DescriptionBufferSize + 1] = {};
    const char wanted[] = "DMX USB PRO";
    FT_HANDLE opened = nullptr;
    const uint8_t bytes[4] = {0x7e, 0x06, 0x01, 0x02};
    uint32_t written = 0;

    struct Row {
        const char *call;
        std::function<FT_STATUS(FtdiDriver &)> run;
        std::vector<uintptr_t> args;
    };
    const Row rows[] = {
        {"FT_ListDevices",
         [&](FtdiDriver &d) { return d.ListDevices(&count, nullptr, ftd::ListNumberOnly); },
         {U(&count), 0, ftd::ListNumberOnly}},
        {"FT_ListDevices",
         [&](FtdiDriver &d) {
             // The index 5 travels as a pointer value. The combined flags are the 0x40000001
             // expected below.
             return d.ListDevices(reinterpret_cast<void *>(uintptr_t{5}), text,
                                  ftd::ListByIndex | ftd::ListSerialNumber);
         },
         {5, U(text), 0x40000001u}},
        {"FT_OpenEx",
         [&](FtdiDriver &d) {
             return d.OpenEx(const_cast<char *>(wanted), ftd::OpenByDescription, &opened);
         },
         {U(wanted), 2, U(&opened)}},
        {"FT_Close", [&](FtdiDriver &d) { return d.Close(h); }, {U(h)}},
        {"FT_Write",
         [&](FtdiDriver &d) { return d.Write(h, bytes, 4, &written); },
         {U(h), U(bytes), 4, U(&written)}},
        {"FT_SetBaudRate", [&](FtdiDriver &d) { return d.SetBaudRate(h, 250000); }, {U(h), 250000}},
        {"FT_SetDataCharacteristics",
         [&](FtdiDriver &d) { return d.SetDataCharacteristics(h, 8, 2, 0); },
         {U(h), 8, 2, 0}},
        {"FT_SetBreakOn", [&](FtdiDriver &d) { return d.SetBreakOn(h); }, {U(h)}},
        {"FT_SetBreakOff", [&](FtdiDriver &d) { return d.SetBreakOff(h); }, {U(h)}},
    };
    FT_STATUS status = 0;
    // Each row sets a new status, 1 up to 9, so a returned value can only have come from the
    // library. Only as many recorded arguments as the row lists are compared.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.call);
        setStatus(++status);
        EXPECT_EQ(row.run(*driver), status);
        const FakeVendorCall &seen = *lastCall();
        EXPECT_STREQ(seen.name, row.call);
        std::vector<uintptr_t> args(seen.args, seen.args + row.args.size());
        EXPECT_EQ(args, row.args);
    }
    // What the library wrote through the out-arguments reached the caller.
    EXPECT_EQ(count, FakeCount);
    EXPECT_STREQ(text, FakeSerial);
    EXPECT_EQ(opened, reinterpret_cast<FT_HANDLE>(FakeHandle));
    // The module writes one less than the count of 4, so 3 shows the driver forwarded the
    // library's count.
    EXPECT_EQ(written, 3u);
}

// A good open also bounds the adapter's transfers, where the library can.
TEST_F(VendorForwarding, AGoodOpenSetsTheTransferTimeouts)
{
    // The status applies to every call, so the timeout call after the open also succeeds.
    setStatus(ftd::Ok);
    char serial[] = "FAKE0001";
    FT_HANDLE opened = nullptr;
    ASSERT_EQ(driver->OpenEx(serial, ftd::OpenBySerialNumber, &opened), ftd::Ok);
    const FakeVendorCall &seen = *lastCall();
    EXPECT_STREQ(seen.name, "FT_SetTimeouts");
    // After the open, the last call recorded is FT_SetTimeouts, with the handle the open returned
    // and 500 for both timeouts.
    EXPECT_EQ(std::vector<uintptr_t>(seen.args, seen.args + 3),
              (std::vector<uintptr_t>{FakeHandle, 500, 500}));
}

} // namespace
