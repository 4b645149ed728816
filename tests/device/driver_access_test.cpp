// SPDX-License-Identifier: Apache-2.0
#include "device/D2XXUnit.h"
#include "recording_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Points the device layer at a RecordingDriver and collects every report in a vector, so each test
// sees the driver calls and the error text without an adapter.
class DriverAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetActiveDriver(&driver);
        SetDeviceReportSink([this](const std::string &text) { reports.push_back(text); });
    }
    RecordingDriver driver;
    std::vector<std::string> reports;
};

// One row per wrapper: how to run it, the single driver call it must make (name, numeric
// arguments, text, bytes), and the label its failure report must start with.
struct OperationCase {
    const char *name;
    std::function<FT_STATUS()> run;
    RecordedCall expected;
    const char *label;
};

TEST_F(DriverAccess, EachOperationMakesOneDriverCallWithItsArgumentsAndLabel)
{
    // These globals are what SetDeviceBaudRate and SetDeviceDataCharacteristics pass on, as the
    // baud and data rows expect.
    BaudRate = 250000;
    WordLength = 8;
    StopBits = 2;
    Parity = 0;
    // Listing passes 0x80000000 for the count, and passes the index with 0x40000001 for a serial
    // or 0x40000002 for a description. Opening passes 1 with a serial and 2 with a description.
    // Listing and opening wrappers report under their own names. The other wrappers report under
    // the driver call's name.
    const OperationCase cases[] = {
        {"count",
         [] { return GetFTDeviceCount(); },
         {"FT_ListDevices", {0x80000000u}, {}, {}},
         "GetFTDeviceCount"},
        {"serial",
         [] { return GetFTDeviceSerialNo(3); },
         {"FT_ListDevices", {3, 0x40000001u}, {}, {}},
         "GetFTDeviceSerialNo"},
        {"description",
         [] { return GetFTDeviceDescription(7); },
         {"FT_ListDevices", {7, 0x40000002u}, {}, {}},
         "GetFTDeviceDescription"},
        {"open by serial",
         [] { return Open_USB_Device_By_Serial_Number("A1B2"); },
         {"FT_OpenEx", {1}, "A1B2", {}},
         "Open_USB_Device_By_Serial_Number"},
        {"open by description",
         [] { return Open_USB_Device_By_Device_Description("DMX USB PRO"); },
         {"FT_OpenEx", {2}, "DMX USB PRO", {}},
         "Open_USB_Device_By_Device_Description"},
        {"close", [] { return CloseDevice(); }, {"FT_Close", {}, {}, {}}, "FT_Close"},
        {"baud",
         [] { return SetDeviceBaudRate(); },
         {"FT_SetBaudRate", {250000}, {}, {}},
         "FT_SetBaudRate"},
        {"data",
         [] { return SetDeviceDataCharacteristics(); },
         {"FT_SetDataCharacteristics", {8, 2, 0}, {}, {}},
         "FT_SetDataCharacteristics"},
        {"break on",
         [] { return SetDeviceBreakOn(); },
         {"FT_SetBreakOn", {}, {}, {}},
         "FT_SetBreakOn"},
        {"break off",
         [] { return SetDeviceBreakOff(); },
         {"FT_SetBreakOff", {}, {}, {}},
         "FT_SetBreakOff"},
    };
    // Eight adapters, so that indexes 3 and 7 exist and both list queries succeed.
    driver.adapters = {{"a", "s"}, {"b", "t"}, {"c", "u"}, {"d", "v"},
                       {"e", "w"}, {"f", "x"}, {"g", "y"}, {"h", "z"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        driver.Clear();
        reports.clear();
        EXPECT_EQ(c.run(), ftd::Ok);
        auto calls = driver.Calls();
        ASSERT_EQ(calls.size(), 1u);
        // atNs is the call's time stamp, which differs on every run, so it is zeroed to make the
        // comparison cover only the name and the arguments.
        calls[0].atNs = 0;
        EXPECT_EQ(calls[0], c.expected);
        EXPECT_TRUE(reports.empty());

        // The same call failing reports the operation's label.
        driver.Clear();
        // FailNext makes the next call of that name return 4. The wrapper must hand 4 back
        // unchanged and report it once, using the text DeviceErrorText gives for 4.
        driver.FailNext(c.expected.name, 4);
        EXPECT_EQ(c.run(), 4u);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::string(c.label) + " - General IO error...");
    }
}

TEST_F(DriverAccess, WriteSendsExactlyTheFirstBytesOfTheBuffer)
{
    // The 0xAA fill shows that the bytes between the first and the fourth are sent as they stand
    // and that nothing past the fourth is sent.
    std::memset(DeviceBuffer, 0xAA, 64);
    DeviceBuffer[0] = 1;
    DeviceBuffer[3] = 4;
    EXPECT_EQ(WriteDeviceBuffer(4), 4u);
    auto calls = driver.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].bytes, (std::vector<uint8_t>{1, 0xAA, 0xAA, 4}));

    driver.FailNext("FT_Write", 10);
    // On failure the write returns 0 bytes and reports under the FT_Write label.
    EXPECT_EQ(WriteDeviceBuffer(4), 0u);
    EXPECT_EQ(reports, std::vector<std::string>{"FT_Write - Failed to write..."});
}

TEST(DeviceErrorText, StatusTable)
{
    // Statuses 1 to 17 have fixed texts, and 8 and 9 have no dash after the name. Any other status
    // gives "Unknown error" with the status as an unsigned decimal, so 0xFFFFFFFF prints as
    // 4294967295.
    const std::pair<FT_STATUS, const char *> table[] = {
        {1, " - Invalid handle..."},
        {2, " - Device not found..."},
        {3, " - Device not opened..."},
        {4, " - General IO error..."},
        {5, " - Insufficient resources..."},
        {6, " - Invalid parameter..."},
        {7, " - Invalid baud rate..."},
        {8, " Device not opened for erase..."},
        {9, " Device not opened for write..."},
        {10, " - Failed to write..."},
        {11, " - EEPROM read failed..."},
        {12, " - EEPROM write failed..."},
        {13, " - EEPROM erase failed..."},
        {14, " - EEPROM not present..."},
        {15, " - EEPROM not programmed..."},
        {16, " - Invalid arguments..."},
        {17, " - Other error ..."},
        {18, " - Unknown error 18..."},
        {0xFFFFFFFFu, " - Unknown error 4294967295..."},
    };
    for (const auto &[status, text] : table)
        EXPECT_EQ(DeviceErrorText("FT_Write", status), std::string("FT_Write") + text) << status;
    EXPECT_EQ(DeviceErrorText("FT_Write", 0), "");
}

TEST_F(DriverAccess, StatusZeroReportsNothing)
{
    // Status 0 gives empty text, and ReportDeviceError passes nothing to the sink for it.
    ReportDeviceError("FT_Write", 0);
    EXPECT_TRUE(reports.empty());
    ReportDeviceError("FT_SetBaudRate", 17);
    EXPECT_EQ(reports, std::vector<std::string>{"FT_SetBaudRate - Other error ..."});
}

TEST(DeviceString, HoldsTheLongestListedTextAndIsZeroTerminated)
{
    // The 'x' fill shows that SetDeviceString writes the terminating zero itself. 70 characters
    // are cut to DescriptionBufferSize, and the empty string leaves only the zero.
    std::memset(DeviceString, 'x', sizeof DeviceString);
    SetDeviceString(std::string(70, 'A'));
    EXPECT_EQ(std::string(DeviceString), std::string(DescriptionBufferSize, 'A'));
    EXPECT_EQ(DeviceString[DescriptionBufferSize], '\0');
    SetDeviceString("");
    EXPECT_EQ(DeviceString[0], '\0');
}

TEST_F(DriverAccess, OpenHandsTheDriverTheCappedText)
{
    // The open wrappers hand the driver the same capped text, not the caller's full string.
    Open_USB_Device_By_Serial_Number(std::string(70, 'S'));
    EXPECT_EQ(driver.Calls().at(0).text, std::string(DescriptionBufferSize, 'S'));
    driver.Clear();
    Open_USB_Device_By_Device_Description("");
    EXPECT_EQ(driver.Calls().at(0).text, "");
}

TEST_F(DriverAccess, QueryResultsTakeUpToZeroByteOrTheWholeBuffer)
{
    // DeviceListText takes the driver's text up to its zero byte, or the whole buffer when it has
    // none: the 70-character description comes back as 64 characters.
    driver.adapters = {{std::string(70, 'D'), "0123456789ABCDEF"}, {"Short", "AB"}};
    GetFTDeviceSerialNo(0);
    EXPECT_EQ(DeviceListText, "0123456789ABCDEF");
    GetFTDeviceDescription(0);
    EXPECT_EQ(DeviceListText, std::string(64, 'D'));
    GetFTDeviceSerialNo(1);
    EXPECT_EQ(DeviceListText, "AB");
}

TEST_F(DriverAccess, FailedQueryKeepsThePreviousText)
{
    driver.adapters = {{"First", "S1"}, {"Second", "S2"}};
    // A failed query leaves DeviceListText as it was: empty on the first call, then "First" after
    // the good query. Each failure reports, which gives two reports.
    driver.adapters[1].descriptionFails = true;
    GetFTDeviceDescription(1);
    EXPECT_EQ(DeviceListText, "");
    GetFTDeviceDescription(0);
    GetFTDeviceDescription(1);
    EXPECT_EQ(DeviceListText, "First");
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(DriverAccess, DeferredReportsWaitForTheEndOfTheirScope)
{
    {
        // While this object lives, reports are held back. They reach the sink when it is destroyed
        // at the end of the block.
        DeferredDeviceReports deferred;
        ReportDeviceError("FT_Close", 1);
        EXPECT_TRUE(reports.empty());
    }
    EXPECT_EQ(reports, std::vector<std::string>{"FT_Close - Invalid handle..."});
}

} // namespace
