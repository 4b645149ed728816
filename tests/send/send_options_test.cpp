// SPDX-License-Identifier: Apache-2.0
#include "send/send_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One command line. expect edits a default SendOptions into the wanted result and error is the
// expected message. Bad rows leave expect empty, and only their error is checked.
struct Row {
    std::vector<std::string_view> args;
    std::function<void(SendOptions &)> expect; // changes from the defaults
    const char *error;
};

TEST(SendOptions, GoodCommandLines)
{
    // --help wins over an unknown option after it. The "=" form and the separate-value form both
    // work. Percentages in levels convert as in ParseLevels, with 50% giving 128.
    const Row rows[] = {
        {{"--list"}, [](SendOptions &o) { o.mode = SendMode::List; }, ""},
        {{"--virtual-adapters", "--list"},
         [](SendOptions &o) {
             o.mode = SendMode::List;
             o.virtualAdapters = true;
         },
         ""},
        {{"--help", "--bogus"}, [](SendOptions &o) { o.mode = SendMode::Help; }, ""},
        {{"-h"}, [](SendOptions &o) { o.mode = SendMode::Help; }, ""},
        {{"--version"}, [](SendOptions &o) { o.mode = SendMode::Version; }, ""},
        {{"--serial", "A1"}, [](SendOptions &o) { o.serial = "A1"; }, ""},
        {{"--description=DMX USB PRO", "--kind", "open", "--delay", "2000", "--start-code", "0x55",
          "--limit=24", "--duration", "0.2", "--stdin", "1=255", "10-11=50% 3=1",
          "--virtual-adapters"},
         [](SendOptions &o) {
             // Level arguments after --stdin are still read, and one argument may hold several
             // space-separated assignments.
             o.description = "DMX USB PRO";
             o.kind = itDMXOpen;
             o.delayMs = 2000;
             o.startCode = 0x55;
             o.limitEnd = 24;
             o.durationSeconds = 0.2;
             o.readStdin = true;
             o.levels = {{1, 1, 255}, {10, 11, 128}, {3, 3, 1}};
             o.virtualAdapters = true;
         },
         ""},
        {{"--serial", "A", "--kind=pro", "--delay", "30", "--limit", "512", "--start-code", "255"},
         [](SendOptions &o) {
             // delayMs is left unchanged, so "--delay 30" must equal the default. Start code 255
             // and limit 512 are the tops of their ranges.
             o.serial = "A";
             o.kind = itDMXPro;
             o.limitEnd = 512;
             o.startCode = 255;
         },
         ""},
        {{"--kind", "sacn", "--universe", "63999", "--interface", "192.0.2.1", "--priority=200",
          "1=9"},
         [](SendOptions &o) {
             o.kind = itSACN;
             // 63999 is the highest universe the parser accepts.
             o.universe = 63999;
             o.interfaceAddress = "192.0.2.1";
             o.priority = 200;
             o.levels = {{1, 1, 9}};
         },
         ""},
        {{"--kind", "artnet", "--destination", "192.0.2.7"},
         [](SendOptions &o) {
             o.kind = itArtNet;
             // Art-Net without --universe must parse to universe 0.
             o.universe = 0;
             o.destination = "192.0.2.7";
         },
         ""},
        {{"--list-nodes", "--interface", "192.0.2.2"},
         [](SendOptions &o) {
             // --list-nodes needs no adapter; only the interface is recorded.
             o.mode = SendMode::ListNodes;
             o.interfaceAddress = "192.0.2.2";
         },
         ""},
        {{"--serial", "A", "--", "all=0"},
         [](SendOptions &o) {
             // After "--" the remaining arguments are read as levels.
             o.serial = "A";
             o.levels = {{1, 512, 0}};
         },
         ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        ParsedArguments parsed = ParseArguments(row.args);
        EXPECT_EQ(parsed.error, "");
        SendOptions expected;
        row.expect(expected);
        EXPECT_TRUE(parsed.options == expected);
    }
}

TEST(SendOptions, BadCommandLinesSayWhatIsWrong)
{
    // The messages show the order of checks. sACN universe 0 fails the sACN range, while 64000
    // first fails the general 0..63999 range. A sign or a unit suffix makes a value not a number,
    // and "nan" fails the duration range, not the number check.
    const Row rows[] = {
        {{},
         {},
         "no adapter given: name it with --serial or --description (--list shows them), or send "
         "over the network with --kind sacn or --kind artnet"},
        {{"--bogus"}, {}, "unknown option \"--bogus\""},
        {{"--serial"}, {}, "--serial needs a value"},
        {{"--serial="}, {}, "--serial needs a non-empty value"},
        {{"--serial", "A", "--delay", "29"}, {}, "--delay: \"29\" is out of range (30..2000)"},
        {{"--serial", "A", "--delay", "2001"}, {}, "--delay: \"2001\" is out of range (30..2000)"},
        {{"--serial", "A", "--delay", "-5"}, {}, "--delay: \"-5\" is not a number"},
        {{"--serial", "A", "--delay", "30ms"}, {}, "--delay: \"30ms\" is not a number"},
        {{"--serial", "A", "--start-code", "256"},
         {},
         "--start-code: \"256\" is out of range (0..255)"},
        {{"--serial", "A", "--limit", "0"}, {}, "--limit: \"0\" is out of range (1..512)"},
        {{"--serial", "A", "--limit", "513"}, {}, "--limit: \"513\" is out of range (1..512)"},
        {{"--serial", "A", "--kind", "PRO"},
         {},
         "--kind: \"PRO\" is none of open, pro, sacn, artnet"},
        {{"--kind", "sacn", "--universe", "0"},
         {},
         "--universe: \"0\" is out of range for sACN (1..63999)"},
        {{"--kind", "sacn", "--universe", "64000"},
         {},
         "--universe: \"64000\" is out of range (0..63999)"},
        {{"--kind", "artnet", "--universe", "32768"},
         {},
         "--universe: \"32768\" is out of range for Art-Net (port address 0..32767)"},
        {{"--kind", "artnet", "--priority", "5"}, {}, "--priority is for --kind sacn only"},
        {{"--kind", "sacn", "--serial", "A"},
         {},
         "--serial names a USB adapter; --kind sacn sends over the network"},
        {{"--serial", "A", "--universe", "2"},
         {},
         "--universe is for --kind sacn or --kind artnet only"},
        {{"--kind", "sacn", "--destination", "host.example"},
         {},
         "--destination: \"host.example\" is not an IPv4 address"},
        {{"--list-nodes", "1=5"}, {}, "--list-nodes cannot be combined with levels"},
        {{"--list", "--interface", "192.0.2.1"}, {}, "--list cannot be combined with --interface"},
        {{"--serial", "A", "--duration", "0"},
         {},
         "--duration: \"0\" is out of range (0.001..1000000)"},
        {{"--serial", "A", "--duration", "nan"},
         {},
         "--duration: \"nan\" is out of range (0.001..1000000)"},
        {{"--serial", "A", "--duration", "1s"},
         {},
         "--duration: \"1s\" is not a number of seconds"},
        {{"--serial", "A", "--description", "B"}, {}, "give --serial or --description, not both"},
        {{"--list", "--serial", "A"}, {}, "--list cannot be combined with --serial"},
        {{"1=5", "--list"}, {}, "--list cannot be combined with levels"},
        {{"--stdin=1"}, {}, "--stdin takes no value"},
        {{"--serial", "A", "1=256"}, {}, "bad level \"1=256\": level 256 is out of range (0..255)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        // Only the error text is compared for bad command lines.
        EXPECT_EQ(ParseArguments(row.args).error, row.error);
    }
}

TEST(SendOptions, UsageNamesEveryOptionAndExitStatus)
{
    // Each listed option and the level form must appear somewhere in the usage text.
    const std::string usage = UsageText();
    for (const char *word : {"--list", "--virtual-adapters", "--serial", "--description", "--kind",
                             "--delay", "--start-code", "--limit", "--duration", "--stdin",
                             "--version", "--help", "CHANNELS=LEVEL"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // Each exit status from seOk to seSystem must start its own line, indented by two spaces and
    // followed by two more.
    for (int status = seOk; status <= seSystem; ++status)
        EXPECT_NE(usage.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
}

} // namespace
