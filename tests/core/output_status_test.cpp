// SPDX-License-Identifier: Apache-2.0
#include "core/global.h"
#include "core/output_session.h"
#include "core/output_status.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"

#include "test_helpers.h"

#include <gtest/gtest.h>

#include <regex>

using namespace std::chrono_literals;

namespace {

TEST(GuardRails, ShownExactlyWhenTheLineLeavesTheStandardOrFixturesIgnoreIt)
{
    struct Case {
        const char *name;
        OutputSettingsView settings;
        std::vector<std::string> texts;
    };
    // Each settings view is kind, interval in ms, start code and slot count. For example, 25 slots
    // is the start code plus 24 channels, the smallest count that needs no padding on Pro.
    const Case cases[] = {
        {"ordinary", {itDMXOpen, 30, 0, 513}, {}},
        {"1000 ms is still within", {itDMXOpen, 1000, 0, 513}, {}},
        {"interval above 1 s", {itDMXOpen, 1010, 0, 513}, {"interval 1010 ms > 1 s"}},
        {"text packets", {itDMXPro, 30, 0x17, 513}, {"start code 0x17"}},
        {"RDM", {itDMXOpen, 30, 0xCC, 513}, {"start code 0xCC"}},
        {"Pro at 24 channels", {itDMXPro, 30, 0, 25}, {}},
        {"Pro below 24 channels", {itDMXPro, 30, 0, 24}, {"padded to 24 channels"}},
        {"Open below 24 channels", {itDMXOpen, 30, 0, 24}, {}},
        {"Open frame longer than the interval",
         {itDMXOpen, 20, 0, 513},
         {"frame longer than the interval"}},
        {"two at once",
         {itDMXPro, 2000, 0xCF, 2},
         {"interval 2000 ms > 1 s", "start code 0xCF", "padded to 24 channels"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        // The rails come in a fixed order: interval, then start code, then padding, as the "two at
        // once" case shows.
        for (const GuardRail &rail : GuardRails(c.settings)) {
            texts.push_back(rail.text);
            // Every rail shown carries an explanation as well as its short text.
            EXPECT_FALSE(rail.explain.empty());
        }
        EXPECT_EQ(texts, c.texts);
    }
    // The explanation is chosen by start code, and each one is checked by a word it must contain.
    EXPECT_NE(GuardRails({itDMXOpen, 30, 0xCC, 513})[0].explain.find("RDM"), std::string::npos);
    EXPECT_NE(GuardRails({itDMXOpen, 30, 0xCF, 513})[0].explain.find("system information"),
              std::string::npos);
}

TEST(OutputStatusWords, AnotherLanguagePlacesTheValuesWhereItsWordsSay)
{
    OutputStatusWords words;
    words.startCode = "Startcode %1";
    // %1 is the start code and %2 the word for its use. This explained form puts %2 first and
    // repeats %1, so the test checks that order and repetition are taken from the words.
    words.startCodeExplained = "%2 (%1), %1";
    words.rdm = "RDM-Paket";
    const std::vector<GuardRail> rails = GuardRails({itDMXOpen, 30, 0xCC, 513}, words);
    ASSERT_EQ(rails.size(), 1u);
    EXPECT_EQ(rails[0].text, "Startcode 0xCC");
    EXPECT_EQ(rails[0].explain, "RDM-Paket (0xCC), 0xCC");
    // A value that itself reads "%2" is put in as it is.
    EXPECT_EQ(FillWords("%1 and %2, 100%", "%2", "x"), "%2 and x, 100%");
}

TEST(FrameRateMeter, MeasuresOverTheLastTwoSeconds)
{
    using Clock = FrameRateMeter::Clock;
    const Clock::time_point t0{1h};
    FrameRateMeter meter;
    // A meter with no samples, or with only one, reports 0, because a rate needs two samples.
    EXPECT_EQ(meter.FramesPerSecond(), 0);
    meter.Sample(t0, 0);
    EXPECT_EQ(meter.FramesPerSecond(), 0);
    // 33 frames a second for 3 s, sampled four times a second...
    for (int i = 1; i <= 12; ++i)
        meter.Sample(t0 + i * 250ms, static_cast<uint64_t>(i * 33 / 4));
    // i * 33 / 4 in integers gives 33 at 1 s and 99 at 3 s. Over the two-second window that is (99
    // - 33) / 2 = 33 fps.
    EXPECT_NEAR(meter.FramesPerSecond(), 33.0, 0.6);
    // ...then the adapter stops taking frames: the rate falls to 0 within 2 s.
    for (int i = 13; i <= 20; ++i)
        meter.Sample(t0 + i * 250ms, 99);
    // From 3 s to 5 s the count stays at 99, so the window holds no new frames and the rate is 0.
    EXPECT_EQ(meter.FramesPerSecond(), 0);
}

class Status : public ::testing::Test {
protected:
    Status()
    {
        ApplyDefaultSettings();
        SetActiveDriver(&driver);
    }
    ~Status() override { session.Close(); }
    VirtualDriver driver;
    OutputSession session;
};

TEST_F(Status, TextsFollowTheSession)
{
    // A closed session gives the state "Closed" and no adapter text.
    OutputStatusTexts t = DescribeOutput(session, 0, false, CurrentOutputSettings(itDMXOpen));
    EXPECT_EQ(t.state, "Closed");
    EXPECT_EQ(t.adapter, "");

    FrameDelay = MinFrameDelay;
    LimitLength = true;
    // With the length limited to 24 channels, the slot text reads "25 slots": the start code plus
    // 24.
    EndChannel = 24;
    VirtualAdapter &open = driver.OpenAdapter();
    ASSERT_EQ(session.Open({open.Description(), open.Serial()}, itDMXOpen), ftd::Ok);
    ASSERT_TRUE(open.WaitForFrames(2, 10s));
    // 33.33 is shown to one decimal.
    t = DescribeOutput(session, 33.33, false, CurrentOutputSettings(itDMXOpen));
    EXPECT_EQ(t.state, "Sending");
    EXPECT_EQ(t.adapter, "Pelmar Virtual DMX Open (PLMV0001), DMX Open");
    EXPECT_EQ(t.rate, "33.3 fps");
    EXPECT_EQ(t.slotCount, "25 slots");
    // The form only: how long a sleep lasts is the machine's business.
    EXPECT_TRUE(std::regex_match(t.timing, std::regex(R"(break \d+\.\d ms, MAB \d+\.\d ms)")))
        << t.timing;
    EXPECT_EQ(t.failures, "");
    EXPECT_EQ(t.warning, "");
    // The blackout flag replaces the state text with "Blackout".
    EXPECT_EQ(DescribeOutput(session, 33.33, true, CurrentOutputSettings(itDMXOpen)).state,
              "Blackout");

    driver.Unplug(open);
    ASSERT_TRUE(WaitUntil([&] { return session.State() == OutputState::Lost; }));
    t = DescribeOutput(session, 0, false, CurrentOutputSettings(itDMXOpen));
    // The lost state names the serial it waits for, and the failure text counts the session's
    // failed frames.
    EXPECT_EQ(t.state, "Adapter lost, waiting for PLMV0001");
    EXPECT_EQ(t.failures, std::to_string(session.FramesFailed()) + " failed");
    // StatusLine starts with the state and separates the parts with " | ".
    EXPECT_EQ(StatusLine(t).rfind("Adapter lost, waiting for PLMV0001 | Pelmar Virtual", 0), 0u);
    session.Close();

    VirtualAdapter &pro = driver.ProAdapter();
    ASSERT_EQ(session.Open({pro.Description(), pro.Serial()}, itDMXPro), ftd::Ok);
    ASSERT_TRUE(pro.WaitForFrames(1, 10s));
    t = DescribeOutput(session, 0, false, CurrentOutputSettings(itDMXPro));
    EXPECT_EQ(t.slotCount, "25 slots");
    // Pro gives no break or mark timing text.
    EXPECT_EQ(t.timing, "");
    EXPECT_EQ(t.warning, "");
    EndChannel = 8;
    t = DescribeOutput(session, 0, false, CurrentOutputSettings(itDMXPro));
    // Cutting the end channel to 8 brings up the Pro padding warning.
    EXPECT_EQ(t.warning, "padded to 24 channels");
}

} // namespace
