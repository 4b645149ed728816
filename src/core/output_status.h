// SPDX-License-Identifier: Apache-2.0
// What the output status shows, worked out once for the window's status bar
// and pelmar-send --status: the state, the adapter, the measured rate, the
// slots and line timing as sent, the failures, and the guard rails (what
// goes out that DMX512-A does not allow, or that ordinary fixtures ignore).
#pragma once

#include "core/output_session.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Frames per second over the last two seconds, from samples of the
// session's counters. The caller samples (at most four times a second).
class FrameRateMeter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto Window = std::chrono::seconds(2);

    void Sample(Clock::time_point now, uint64_t frames);
    void Reset() { count_ = 0; }
    // 0 until two samples lie apart.
    double FramesPerSecond() const;

private:
    struct Point {
        Clock::time_point at;
        uint64_t frames;
    };
    std::array<Point, 16> points_{}; // ring; enough for 2 s at 4 samples a second
    int first_ = 0;
    int count_ = 0;
};

struct OutputSettingsView {
    uint8_t kind = 0;
    int frameDelayMs = 30;
    uint8_t startCode = 0;
    int frameLength = 513; // start code included, as the settings make it
};

// The words of the status texts, %1 and %2 standing for the values. These
// are the English ones that pelmar-send prints; the window fills its own in
// the operator's language.
struct OutputStatusWords {
    std::string closed = "Closed";
    std::string sending = "Sending";
    std::string blackout = "Blackout";
    std::string failing = "Failing";
    std::string lost = "Adapter lost, waiting for %1";
    std::string rate = "%1 fps";
    std::string slotCount = "%1 slots";
    std::string timing = "break %1 ms, MAB %2 ms";
    std::string failed = "%1 failed";
    std::string longInterval = "interval %1 ms > 1 s";
    std::string longIntervalExplained =
        "DMX512-A allows at most 1 s from break to break; many fixtures blank or hold their last "
        "levels when frames come less often.";
    std::string startCode = "start code %1";
    std::string startCodeExplained = "Start code %1 (%2): dimmers and ordinary fixtures ignore "
                                     "these frames; only start code 0 carries levels.";
    std::string textPacket = "text packet";
    std::string rdm = "RDM";
    std::string systemInformation = "system information packet";
    std::string alternateStartCode = "alternate start code";
    std::string padded = "padded to 24 channels";
    std::string paddedExplained = "A \"DMX Pro\" adapter takes no fewer than 24 channels: frames "
                                  "limited to %1 channels go out padded with zero levels up to 24.";
    std::string longFrame = "frame longer than the interval";
    std::string longFrameExplained =
        "A frame of %1 slots needs longer on the line than the frame interval; frames go out as "
        "soon as the line is free, less often than set.";
};

// The words with %1 and %2 put in.
std::string FillWords(const std::string &words, const std::string &one,
                      const std::string &two = std::string());

struct GuardRail {
    std::string text;    // short, for the status bar
    std::string explain; // the tooltip's sentence
};

// Empty when everything that goes out is within DMX512-A and ordinary
// fixtures take it. Never changes anything.
std::vector<GuardRail> GuardRails(const OutputSettingsView &settings,
                                  const OutputStatusWords &words = OutputStatusWords());

// The settings as they stand in the shared state now.
OutputSettingsView CurrentOutputSettings(uint8_t kind);

struct OutputStatusTexts {
    std::string
        state; // "Closed", "Sending", "Failing", "Adapter lost, waiting for ...", "Blackout"
    std::string adapter;   // description, serial and kind
    std::string rate;      // "33.3 fps"
    std::string slotCount; // "513 slots"
    std::string timing;    // "break 1.1 ms, MAB 1.1 ms" ("DMX Open" only)
    std::string failures;  // empty while there are none
    std::string warning;   // short texts of the guard rails, joined
    std::string warningExplained;
};

const char *KindName(uint8_t kind);

OutputStatusTexts DescribeOutput(const OutputSession &session, double framesPerSecond,
                                 bool blackout, const OutputSettingsView &settings,
                                 const OutputStatusWords &words = OutputStatusWords());

// All of it on one line, for a terminal.
std::string StatusLine(const OutputStatusTexts &texts);
