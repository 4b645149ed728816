// SPDX-License-Identifier: Apache-2.0
#include "core/adapter_connection.h"
#include "core/global.h"
#include "device/D2XXUnit.h"
#include "recording_driver.h"

#include <gtest/gtest.h>

namespace {

// Routes every driver call to a RecordingDriver and collects each device report in reports instead
// of showing it, so tests can count the reports a failed call raises.
class AdapterConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetActiveDriver(&driver);
        SetDeviceReportSink([this](const std::string &t) { reports.push_back(t); });
    }
    static std::vector<std::string> Descriptions(const std::vector<AdapterRow> &rows)
    {
        std::vector<std::string> d;
        for (const auto &r : rows)
            d.push_back(r.description);
        return d;
    }
    RecordingDriver driver;
    std::vector<std::string> reports;
};

TEST(ProDescription, WholeTextLettersWithoutCase)
{
    // Only the whole text matches, with letter case ignored: an added or doubled space,
    // underscores, a suffix or the empty text all fail.
    const std::pair<const char *, bool> table[] = {
        {"DMX USB PRO", true},      {"dmx usb pro", true},   {"Dmx Usb Pro", true},
        {"DMX USB PRO ", false},    {" DMX USB PRO", false}, {"DMX USB PRO2", false},
        {"DMX  USB PRO", false},    {"DMX_USB_PRO", false},  {"", false},
        {"FT232R USB UART", false},
    };
    for (auto [text, pro] : table)
        EXPECT_EQ(IsProDescription(text), pro) << '"' << text << '"';
}

TEST_F(AdapterConnection, ScanKeepsOnlyTheSelectedKindAndLeavesOutUnreadableAdapters)
{
    // The third and fourth fields mark adapters the recording driver fails to read; both are left
    // out of every scan, even the one with a pro description, and each raises one report.
    driver.adapters = {
        {"DMX USB PRO", "PRO1"}, {"FT232R USB UART", "A1"}, {"dmx usb pro", "PRO2"},
        {"DMX USB PRO ", "A2"},  {"Broken", "A3", true},    {"DMX USB PRO", "P3", false, true},
        {"No serial", ""},
    };
    // The open kind keeps every readable adapter that is not pro, in the driver's order, including
    // the trailing-space description and the empty serial.
    EXPECT_EQ(Descriptions(ScanAdapters(itDMXOpen)),
              (std::vector<std::string>{"FT232R USB UART", "DMX USB PRO ", "No serial"}));
    EXPECT_EQ(reports.size(), 2u); // each failed query still shows its box
    auto pro = ScanAdapters(itDMXPro);
    ASSERT_EQ(pro.size(), 2u);
    EXPECT_EQ(pro[0].serial, "PRO1");
    EXPECT_EQ(pro[1].serial, "PRO2");
}

TEST_F(AdapterConnection, NoAdapterGivesAnEmptyList)
{
    EXPECT_TRUE(ScanAdapters(itDMXOpen).empty());
    // A failing device listing (status 4) gives the same empty result as having no adapters.
    driver.FailNext("FT_ListDevices", 4);
    EXPECT_TRUE(ScanAdapters(itDMXOpen).empty());
}

TEST_F(AdapterConnection, CountsAbove256AreListedWhole)
{
    // 257 adapters push the count past 256, and every one must be listed.
    for (int i = 0; i < 257; ++i)
        driver.adapters.push_back({"FT232R USB UART", "S" + std::to_string(i)});
    EXPECT_EQ(ScanAdapters(itDMXOpen).size(), 257u);
}

TEST_F(AdapterConnection, OpensBySerialOrElseByDescription)
{
    // A non-empty serial opens by serial (first recorded argument 1); an empty serial falls back
    // to the description (argument 2), and the recorded text is what was looked up.
    ASSERT_EQ(OpenAdapter({"DMX USB PRO", "PRO1"}), ftd::Ok);
    ASSERT_EQ(OpenAdapter({"My Adapter", ""}), ftd::Ok);
    auto calls = driver.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, std::vector<uint64_t>{1});
    EXPECT_EQ(calls[0].text, "PRO1");
    EXPECT_EQ(calls[1].args, std::vector<uint64_t>{2});
    EXPECT_EQ(calls[1].text, "My Adapter");

    // A failed open returns the driver's status unchanged and reports it under the by-serial
    // operation's label.
    driver.FailNext("FT_OpenEx", 2);
    EXPECT_EQ(OpenAdapter({"x", "SER"}), 2u);
    EXPECT_EQ(reports.back(), "Open_USB_Device_By_Serial_Number - Device not found...");
}

TEST_F(AdapterConnection, LineSettingsOfEachKind)
{
    for (uint8_t kind : {itDMXOpen, itDMXPro}) {
        driver.Clear();
        // Each kind sets 250000 baud, then 8 data bits, 2 stop bits for the open kind or 1 for
        // pro, and parity 0.
        ConfigureLine(StopBitsFor(kind));
        auto calls = driver.Calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].args, std::vector<uint64_t>{250000});
        EXPECT_EQ(calls[1].args, (std::vector<uint64_t>{8, kind == itDMXOpen ? 2u : 1u, 0}));
    }
}

TEST_F(AdapterConnection, CloseSendsTheClosingMessageOnlyToAProAdapter)
{
    CloseAdapter(itDMXOpen);
    EXPECT_EQ(driver.CallNames(), std::vector<std::string>{"FT_Close"});
    driver.Clear();
    // Only the pro kind sends its five-byte closing message, in two writes, before the port is
    // closed.
    CloseAdapter(itDMXPro);
    EXPECT_EQ(driver.CallNames(), (std::vector<std::string>{"FT_Write", "FT_Write", "FT_Close"}));
    EXPECT_EQ(driver.Written(), (std::vector<uint8_t>{0x7E, 0x05, 0x00, 0x00, 0xE7}));
}

} // namespace
