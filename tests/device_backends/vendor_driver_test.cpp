#include "device/system_driver.h"
#include "device/vendor_driver.h"
#include "fake_ftd2xx.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

namespace {

uintptr_t U(const void *p) { return reinterpret_cast<uintptr_t>(p); }

TEST(VendorDriverLoad, AbsentLibraryGivesNoDriverAndSaysWhy)
{
    std::string why;
    EXPECT_EQ(LoadVendorDriver("libpelmar-absent-ftd2xx.so", &why), nullptr);
    EXPECT_NE(why.find("libpelmar-absent-ftd2xx.so"), std::string::npos) << why;
}

TEST(VendorDriverLoad, LibraryLackingOneCallGivesNoDriver)
{
    std::string why;
    EXPECT_EQ(LoadVendorDriver(FAKE_FTD2XX_PARTIAL, &why), nullptr);
    EXPECT_NE(why.find("no FT_SetBreakOff"), std::string::npos) << why;
}

TEST(VendorDriverLoad, SystemDriverFallsBackToLibftdiWithoutTheVendorLibrary)
{
    if (LoadVendorDriver())
        GTEST_SKIP() << "the vendor driver library is installed here";
    std::string which;
    auto driver = MakeSystemDriver(&which);
#ifdef PELMAR_HAVE_LIBFTDI
    EXPECT_NE(driver, nullptr);
    EXPECT_EQ(which, "libftdi1");
#else
    EXPECT_EQ(driver, nullptr);
    EXPECT_FALSE(which.empty());
#endif
}

class VendorForwarding : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        driver = LoadVendorDriver(FAKE_FTD2XX, &why);
        ASSERT_NE(driver, nullptr) << why;
        // The same module, to reach its record of the last call.
        module = dlopen(FAKE_FTD2XX, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        lastCall = reinterpret_cast<FakeLastCallFn>(dlsym(module, "fake_last_call"));
        setStatus = reinterpret_cast<FakeSetStatusFn>(dlsym(module, "fake_set_status"));
        ASSERT_TRUE(lastCall && setStatus);
    }
    void TearDown() override
    {
        if (module)
            dlclose(module);
    }
    std::unique_ptr<FtdiDriver> driver;
    void *module = nullptr;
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
        {"FT_Write", [&](FtdiDriver &d) { return d.Write(h, bytes, 4, &written); },
         {U(h), U(bytes), 4, U(&written)}},
        {"FT_SetBaudRate", [&](FtdiDriver &d) { return d.SetBaudRate(h, 250000); },
         {U(h), 250000}},
        {"FT_SetDataCharacteristics",
         [&](FtdiDriver &d) { return d.SetDataCharacteristics(h, 8, 2, 0); }, {U(h), 8, 2, 0}},
        {"FT_SetBreakOn", [&](FtdiDriver &d) { return d.SetBreakOn(h); }, {U(h)}},
        {"FT_SetBreakOff", [&](FtdiDriver &d) { return d.SetBreakOff(h); }, {U(h)}},
    };
    FT_STATUS status = 0;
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
    EXPECT_EQ(written, 3u);
}

} // namespace
