// SPDX-License-Identifier: Apache-2.0
#include "send/level_syntax.h"

#include <gtest/gtest.h>

namespace {

using Levels = std::vector<LevelAssignment>;

TEST(LevelSyntax, ParsesAssignmentsOrRejectsThemWithTheReason)
{
    // text is one line of assignments; levels are what it must append, as first channel, last
    // channel, level; error is the expected message, empty on success.
    struct Row {
        const char *text;
        Levels levels;
        const char *error;
    };
    // Percentages round to the nearest level: 1% is 2.55 → 3 and 50% is 127.5 → 128. "all" covers
    // 1..512 in either case, a 0x prefix reads as hex, and a leading sign is rejected.
    const Row rows[] = {
        {"1=255", {{1, 1, 255}}, ""},
        {"10-20=128", {{10, 20, 128}}, ""},
        {"all=0", {{1, 512, 0}}, ""},
        {"ALL=1", {{1, 512, 1}}, ""},
        {"5,7,9-10=50", {{5, 5, 50}, {7, 7, 50}, {9, 10, 50}}, ""},
        {" \t1=1  512=2 ", {{1, 1, 1}, {512, 512, 2}}, ""},
        {"1=0% 2=1% 3=50% 4=100%", {{1, 1, 0}, {2, 2, 3}, {3, 3, 128}, {4, 4, 255}}, ""},
        {"0x10=0xFF", {{16, 16, 255}}, ""},
        {"", {}, ""},
        {"1", {}, "bad level \"1\": expected CHANNELS=LEVEL"},
        {"=5", {}, "bad level \"=5\": no channels before \"=\""},
        {"1=", {}, "bad level \"1=\": no level after \"=\""},
        {"0=5", {}, "bad level \"0=5\": channel 0 is out of range (1..512)"},
        {"513=5", {}, "bad level \"513=5\": channel 513 is out of range (1..512)"},
        {"99999999999=5",
         {},
         "bad level \"99999999999=5\": channel 99999999999 is out of range (1..512)"},
        {"20-10=5", {}, "bad level \"20-10=5\": range 20-10 runs backwards"},
        {"1,,2=5", {}, "bad level \"1,,2=5\": a channel is missing"},
        {"1-=5", {}, "bad level \"1-=5\": a channel is missing"},
        {"x=5", {}, "bad level \"x=5\": \"x\" is not a channel number"},
        {"1=256", {}, "bad level \"1=256\": level 256 is out of range (0..255)"},
        {"1=101%", {}, "bad level \"1=101%\": level 101% is out of range (0..100%)"},
        {"1=abc", {}, "bad level \"1=abc\": \"abc\" is not a level"},
        {"1=-1", {}, "bad level \"1=-1\": \"-1\" is not a level"},
        {"1=+1", {}, "bad level \"1=+1\": \"+1\" is not a level"},
        // A fault anywhere in the line keeps the good assignments before it out.
        {"1=5 2=x", {}, "bad level \"2=x\": \"x\" is not a level"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // out starts with an earlier assignment to show that ParseLevels appends after it, and on
        // any error appends nothing at all.
        const LevelAssignment earlier{7, 7, 7};
        Levels out{earlier};
        EXPECT_EQ(ParseLevels(row.text, out), row.error);
        Levels expected{earlier};
        expected.insert(expected.end(), row.levels.begin(), row.levels.end());
        EXPECT_EQ(out, expected);
    }
}

TEST(LevelSyntax, AssignmentsApplyInOrderAndLeaveTheStartCode)
{
    TLiveFrame frame;
    frame.SetStartCode(0x55);
    Levels levels;
    ASSERT_EQ(ParseLevels("all=10 3-5=200 4=0 512=1", levels), "");
    // Assignments apply in order, so 4=0 overrides 3-5=200 on channel 4 while 3 and 5 keep 200;
    // slot 0 keeps 0x55.
    ApplyLevels(levels, frame);
    // Indexed by slot: slot 0 is the start code and slots 1..6 are the first six channels.
    const uint8_t expected[] = {0x55, 10, 10, 200, 0, 200, 10};
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(frame.Get(slot), expected[slot]) << "slot " << slot;
    EXPECT_EQ(frame.Get(511), 10);
    EXPECT_EQ(frame.Get(512), 1);
}

} // namespace
