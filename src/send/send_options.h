// SPDX-License-Identifier: Apache-2.0
// The sender's command line: what to do, which adapter, how to send, and the
// levels to start with.
#pragma once

#include "send/level_syntax.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Exit statuses of pelmar-send.
enum SendExit : int {
    seOk = 0,            // done; an interrupted run that closed cleanly too
    seDriverFailure = 1, // a driver call failed while listing, sending or closing
    seUsage = 2,         // bad option, value out of range, bad level syntax
    seNoAdapter = 3,     // no listed adapter matches
    seOpenFailed = 4,    // the adapter was found but could not be opened
    seBadInput = 5,      // a line on standard input was rejected (and skipped)
    seSystem = 6,        // the process could not set up signals or input
    seNoFrame = 7,       // the run ended before any frame reached the adapter
    seAdapterFailed = 8, // --no-reopen: the adapter failed and the run ended there
};

enum class SendMode : uint8_t { Send, List, ListNodes, Help, Version };

struct SendOptions {
    SendMode mode = SendMode::Send;
    bool virtualAdapters = false;
    std::optional<std::string> serial;
    std::optional<std::string> description;
    std::optional<uint8_t> kind; // forced adapter kind; else from the description
    // Network kinds: sACN universe or Art-Net port address (default 1 and 0),
    // the interface to send from and the destination (empty: defaults), and
    // the sACN priority.
    std::optional<int> universe;
    std::string interfaceAddress;
    std::string destination;
    std::optional<int> priority;
    int delayMs = 30;
    uint8_t startCode = 0;
    int limitEnd = 0; // 0: full frames
    std::vector<LevelAssignment> levels;
    bool readStdin = false;
    bool reopen = true;         // a lost adapter is opened again when it is back
    bool status = false;        // the output status on standard error once a second
    double durationSeconds = 0; // 0: until stopped
    bool operator==(const SendOptions &) const = default;
};

struct ParsedArguments {
    SendOptions options;
    std::string error; // empty when the command line is good
};

// Parses the arguments after the program name.
ParsedArguments ParseArguments(const std::vector<std::string_view> &args);

// The text of --help.
std::string UsageText();
