// SPDX-License-Identifier: Apache-2.0
// The sender's compact level syntax: whitespace-separated assignments
// CHANNELS=LEVEL, applied in order. CHANNELS is "all" or a comma list of
// channels and ranges (5, 10-20); LEVEL is 0..255 or a percentage (50%).
// Numbers are decimal or hexadecimal with 0x.
#pragma once

#include "core/global.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LevelAssignment {
    uint16_t first = 0; // channel, 1..512
    uint16_t last = 0;  // channel, first..512
    uint8_t level = 0;
    bool operator==(const LevelAssignment &) const = default;
};

// Parses one line of assignments and appends them to out. On a fault it
// returns the operator's text and leaves out as it was; empty on success.
std::string ParseLevels(std::string_view text, std::vector<LevelAssignment> &out);

// Writes the assignments into the live frame in order; any thread (each
// level is one atomic store).
void ApplyLevels(const std::vector<LevelAssignment> &levels, TLiveFrame &frame);

// A whole unsigned number, decimal or 0x hexadecimal; nothing else.
std::optional<uint32_t> ParseUnsigned(std::string_view text);
