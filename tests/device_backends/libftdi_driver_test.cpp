// SPDX-License-Identifier: Apache-2.0
#ifdef PELMAR_HAVE_LIBFTDI

#include "device/libftdi_driver.h"

#include <ftdi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace {

using libftdi_codes::Call;

// Each row runs one of the three maps on a code in the vendor driver's numbering and expects a
// libftdi value. Codes without a mapping give nullopt: word lengths other than 7 and 8, stop codes
// above 2 and parities above 4.
TEST(LibftdiCodes, LineCodesMapAsTheVendorDriverReadsThem)
{
    struct Row {
        const char *name;
        // A function pointer, so that one table covers the word length, stop bit and parity maps.
        std::optional<int> (*map)(uint8_t);
        uint8_t code;
        std::optional<int> expected;
    };
    const Row rows[] = {
        {"7 data bits", libftdi_codes::WordLength, 7, BITS_7},
        {"8 data bits", libftdi_codes::WordLength, 8, BITS_8},
        {"word length 0", libftdi_codes::WordLength, 0, std::nullopt},
        {"word length 6", libftdi_codes::WordLength, 6, std::nullopt},
        {"stop code 0 is one", libftdi_codes::StopBits, 0, STOP_BIT_1},
        {"stop code 1 is one and a half", libftdi_codes::StopBits, 1, STOP_BIT_15},
        {"stop code 2 is two", libftdi_codes::StopBits, 2, STOP_BIT_2},
        {"stop code 3", libftdi_codes::StopBits, 3, std::nullopt},
        {"parity none", libftdi_codes::Parity, 0, NONE},
        {"parity odd", libftdi_codes::Parity, 1, ODD},
        {"parity even", libftdi_codes::Parity, 2, EVEN},
        {"parity mark", libftdi_codes::Parity, 3, MARK},
        {"parity space", libftdi_codes::Parity, 4, SPACE},
        {"parity 5", libftdi_codes::Parity, 5, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.map(row.code), row.expected);
    }
}

TEST(LibftdiCodes, ResultsMapToDriverStatuses)
{
    struct Row {
        const char *name;
        Call call;
        int result;
        FT_STATUS expected;
    };
    // StatusFor depends on the call as well as the result. -3 is DeviceNotFound from Init,
    // InsufficientResources from FindAll and InvalidHandle from Close or SetBaudRate. A
    // nonnegative write result such as 513 bytes is Ok.
    const Row rows[] = {
        {"bytes written", Call::Write, 513, ftd::Ok},
        {"no USB subsystem", Call::Init, -3, ftd::DeviceNotFound},
        {"list out of memory", Call::FindAll, -3, ftd::InsufficientResources},
        {"list failed", Call::FindAll, -5, ftd::IoError},
        {"strings: no access", Call::GetStrings, -4, ftd::DeviceNotOpened},
        {"strings: read failed", Call::GetStrings, -8, ftd::IoError},
        {"open: no access", Call::OpenDev, -4, ftd::DeviceNotOpened},
        {"open: claimed elsewhere", Call::OpenDev, -5, ftd::DeviceNotOpened},
        {"open: permissions", Call::OpenDev, -8, ftd::DeviceNotOpened},
        {"open: reset failed", Call::OpenDev, -6, ftd::IoError},
        {"close: release failed", Call::Close, -1, ftd::IoError},
        {"close: no context", Call::Close, -3, ftd::InvalidHandle},
        {"unsupported baud rate", Call::SetBaudRate, -1, ftd::InvalidBaudRate},
        {"baud rate transfer failed", Call::SetBaudRate, -2, ftd::IoError},
        {"baud rate, device gone", Call::SetBaudRate, -3, ftd::InvalidHandle},
        {"line transfer failed", Call::SetLineProperty, -1, ftd::IoError},
        {"line, device gone", Call::SetLineProperty, -2, ftd::InvalidHandle},
        {"bulk write failed", Call::Write, -1, ftd::IoError},
        {"write, device gone", Call::Write, -666, ftd::InvalidHandle},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(libftdi_codes::StatusFor(row.call, row.result), row.expected);
    }
}

TEST(LibftdiCodes, TextsAreCutToWhatTheDriverHandsOut)
{
    const std::string longText(70, 'd');
    struct Row {
        const char *name;
        std::string text;
        size_t max;
        std::string expected;
    };
    // CopyTruncated copies at most max characters plus a terminating zero and returns the count
    // copied: 70 characters with MaxDescriptionChars give 64, and 17 with MaxSerialChars give 16.
    const Row rows[] = {
        {"description of 70", longText, libftdi_codes::MaxDescriptionChars, longText.substr(0, 64)},
        {"description of 64", longText.substr(0, 64), 64, longText.substr(0, 64)},
        {"serial of 17", "ABCDEFGHIJKLMNOPQ", libftdi_codes::MaxSerialChars, "ABCDEFGHIJKLMNOP"},
        {"short serial", "A1B2", 16, "A1B2"},
        {"empty", "", 16, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::array<char, 80> out;
        // The '#' fill shows which bytes were written.
        out.fill('#');
        EXPECT_EQ(libftdi_codes::CopyTruncated(out.data(), row.max, row.text.c_str()),
                  row.expected.size());
        EXPECT_STREQ(out.data(), row.expected.c_str());
        // Nothing past the terminating zero is touched.
        EXPECT_EQ(out[row.expected.size() + 1], '#');
    }
}

TEST(LibftdiCodes, SysfsFolderFollowsBusAndPortPath)
{
    // The path is the sysfs devices folder, the bus number, a dash, then the ports joined by dots:
    // bus 2 with ports 1, 4, 2 gives 2-1.4.2.
    const uint8_t root[] = {3};
    const uint8_t hub[] = {1, 4, 2};
    EXPECT_EQ(libftdi_codes::SysfsDevicePath(1, root, 1), "/sys/bus/usb/devices/1-3");
    EXPECT_EQ(libftdi_codes::SysfsDevicePath(2, hub, 3), "/sys/bus/usb/devices/2-1.4.2");
}

// On a machine without an FTDI adapter (or without any USB subsystem, as in
// most containers) the backend lists nothing and opens nothing, quietly.
class LibftdiWithoutAdapters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starting at 99 shows that ListDevices really wrote the count. Any adapter attached skips
        // the test, because the tests below need an empty machine.
        uint32_t count = 99;
        ASSERT_EQ(driver.ListDevices(&count, nullptr, ftd::ListNumberOnly), ftd::Ok)
            << driver.LastError();
        if (count != 0)
            GTEST_SKIP() << count << " FTDI adapter(s) attached";
    }
    LibftdiDriver driver;
};

TEST_F(LibftdiWithoutAdapters, QueriesByIndexFindNothingAndLeaveTheBufferAlone)
{
    for (uint32_t which : {ftd::ListSerialNumber, ftd::ListDescription}) {
        SCOPED_TRACE(which);
        // Room for the longest text plus its zero.
        char buffer[DescriptionBufferSize + 1];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(driver.ListDevices(nullptr, buffer, ftd::ListByIndex | which),
                  ftd::DeviceNotFound);
        // The first byte still holds '#', so a failed query wrote nothing into the buffer.
        EXPECT_EQ(buffer[0], '#');
    }
}

TEST_F(LibftdiWithoutAdapters, OpenFailsAsNotFoundAndTouchesNothing)
{
    char serial[] = "PLM-ABSENT";
    char description[] = "DMX USB PRO";
    // Preset, so the test can see that the failed opens never write the handle.
    FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(0x1234);
    EXPECT_EQ(driver.OpenEx(serial, ftd::OpenBySerialNumber, &handle), ftd::DeviceNotFound);
    EXPECT_EQ(driver.OpenEx(description, ftd::OpenByDescription, &handle), ftd::DeviceNotFound);
    EXPECT_EQ(handle, reinterpret_cast<FT_HANDLE>(0x1234));
    EXPECT_EQ(driver.OpenDeviceCount(), 0);
    EXPECT_FALSE(driver.LastError().empty());
}

TEST(LibftdiDriver, CallsOnAHandleItDidNotOpenAreRefused)
{
    LibftdiDriver driver;
    int notOurs = 0;
    uint32_t written = 77;
    const uint8_t byte = 0;
    // The driver accepts only handles it opened itself, so both a null handle and the address of a
    // local are refused.
    for (FT_HANDLE h : {static_cast<FT_HANDLE>(nullptr), static_cast<FT_HANDLE>(&notOurs)}) {
        SCOPED_TRACE(h ? "foreign pointer" : "null");
        EXPECT_EQ(driver.Write(h, &byte, 1, &written), ftd::InvalidHandle);
        // Write clears the written count even when it refuses the handle, as the 77 shows.
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(driver.SetBaudRate(h, 250000), ftd::InvalidHandle);
        EXPECT_EQ(driver.SetDataCharacteristics(h, 8, 2, 0), ftd::InvalidHandle);
        EXPECT_EQ(driver.SetBreakOn(h), ftd::InvalidHandle);
        EXPECT_EQ(driver.SetBreakOff(h), ftd::InvalidHandle);
        EXPECT_EQ(driver.Close(h), ftd::InvalidHandle);
    }
}

TEST(LibftdiDriver, UnknownCodesAndFlagsAreRefusedBeforeAnyUsbWork)
{
    LibftdiDriver driver;
    char buffer[DescriptionBufferSize + 1] = {};
    FT_HANDLE handle = nullptr;
    char text[] = "X";
    // With a null handle these return InvalidParameter, not InvalidHandle, so the codes are
    // checked before the handle.
    EXPECT_EQ(driver.SetDataCharacteristics(nullptr, 8, 3, 0), ftd::InvalidParameter);
    EXPECT_EQ(driver.SetDataCharacteristics(nullptr, 9, 0, 0), ftd::InvalidParameter);
    EXPECT_EQ(driver.SetDataCharacteristics(nullptr, 8, 0, 5), ftd::InvalidParameter);
    // A count query needs somewhere to put the count. The 3 is not a known list flag, and the 8 is
    // not a known open flag.
    EXPECT_EQ(driver.ListDevices(nullptr, nullptr, ftd::ListNumberOnly), ftd::InvalidArgs);
    EXPECT_EQ(driver.ListDevices(nullptr, buffer, ftd::ListByIndex | 3), ftd::InvalidArgs);
    EXPECT_EQ(driver.OpenEx(text, 8, &handle), ftd::InvalidArgs);
    EXPECT_EQ(handle, nullptr);
}

} // namespace

#endif
