// SPDX-License-Identifier: Apache-2.0
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

// The rows show which parameters count as claimed. Exact switch spellings are claimed. Any
// argument containing "-debug" with that letter case is claimed, so "abc-debugxyz" and
// "--no-debug" are too, while "-Debug" is not. A value suffix, a different number of dashes or a
// different case leaves a parameter unknown. Unknown ones come back in input order.
TEST(CommandLine, UnknownParametersAreTheOnesNoSwitchClaims)
{
    struct Row {
        const char *name;
        QStringList arguments;
        QStringList unknown;
    };
    const Row rows[] = {
        {"none", {}, {}},
        {"own switches", {"--virtual-adapters", "--help", "-h", "--version", "-debug"}, {}},
        {"debug inside any parameter", {"abc-debugxyz", "--no-debug"}, {}},
        {"debug letter case counts", {"-Debug"}, {"-Debug"}},
        {"unknown kept in order",
         {"--bogus", "-debug", "x", "--virtual"},
         {"--bogus", "x", "--virtual"}},
        {"near misses",
         {"--virtual-adapters=1", "-version", "--HELP"},
         {"--virtual-adapters=1", "-version", "--HELP"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnknownParameters(row.arguments), row.unknown);
    }
}

// Arguments that start with a dash are reported as switches, and "x" as a parameter. Newline and
// tab in the argument become '?', which keeps the warning on one line.
TEST(CommandLine, WarningIsOneLineNamingTheParameter)
{
    struct Row {
        QString parameter;
        const char *warning;
    };
    const Row rows[] = {
        {"--bogus",
         "pelmar: unknown switch \"--bogus\" ignored (pelmar --help lists the switches)"},
        {"x", "pelmar: unknown parameter \"x\" ignored (pelmar --help lists the switches)"},
        {"-a\nb\tc",
         "pelmar: unknown switch \"-a?b?c\" ignored (pelmar --help lists the switches)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.warning);
        EXPECT_EQ(UnknownParameterWarning(row.parameter).toStdString(), row.warning);
    }
}

} // namespace
