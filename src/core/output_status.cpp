// SPDX-License-Identifier: Apache-2.0
#include "core/output_status.h"

#include "core/frame_pacer.h"
#include "core/global.h"
#include "core/output.h"

#include <cstdio>

// Appends one sample to the ring of 16 points. When the ring is full, the oldest point is dropped
// first, so the new one never overwrites a point still counted.
void FrameRateMeter::Sample(Clock::time_point now, uint64_t frames)
{
    const int size = static_cast<int>(points_.size());
    if (count_ == size) { // full: the oldest goes
        first_ = (first_ + 1) % size;
        --count_;
    }
    // The slot after the newest is (first_ + count_) % size. With first_ 14 and count_ 3 in a ring
    // of 16, that is slot 1.
    points_[(first_ + count_) % size] = {now, frames};
    ++count_;
    // Keep one point at or beyond the window's start, none older.
    while (count_ > 2 && now - points_[(first_ + 1) % size].at >= Window) {
        first_ = (first_ + 1) % size;
        --count_;
    }
}

// Frames between the oldest and newest kept points over the time between them: 66 frames over 2 s
// gives 33. Two samples at the same instant give 0 rather than dividing by zero.
double FrameRateMeter::FramesPerSecond() const
{
    if (count_ < 2)
        return 0;
    const Point &a = points_[first_];
    const Point &b = points_[(first_ + count_ - 1) % static_cast<int>(points_.size())];
    const double seconds = std::chrono::duration<double>(b.at - a.at).count();
    return seconds > 0 ? static_cast<double>(b.frames - a.frames) / seconds : 0;
}

namespace {

// At least two uppercase hex digits, so 5 shows as "0x05" and 204 as "0xCC".
std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The returned reference points into words, so it lives only as long as words. Each code not
// listed here, 0 included, gets the alternate start code wording; GuardRails calls this only for
// nonzero codes.
const std::string &StartCodeName(uint8_t code, const OutputStatusWords &words)
{
    switch (code) {
    case 0x17:
        return words.textPacket;
    case 0xCC:
        return words.rdm;
    case 0xCF:
        return words.systemInformation;
    default:
        return words.alternateStartCode;
    }
}

// 33.333 gives "33.3".
std::string OneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

// Only "%1" and "%2" are replaced; any other '%' is copied, and so is a '%' at the end. The values
// are appended and never scanned again, so a value holding "%2" stays as it is. "break %1 ms, MAB
// %2 ms" with "1.1" and "0.1" gives "break 1.1 ms, MAB 0.1 ms".
std::string FillWords(const std::string &words, const std::string &one, const std::string &two)
{
    std::string text;
    text.reserve(words.size() + one.size() + two.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '%' && i + 1 < words.size() &&
            (words[i + 1] == '1' || words[i + 1] == '2')) {
            text += words[i + 1] == '1' ? one : two;
            // Skips the digit that was just replaced.
            ++i;
        } else {
            text += words[i];
        }
    }
    return text;
}

const char *KindName(uint8_t kind)
{
    switch (kind) {
    case itDMXOpen:
        return "DMX Open";
    case itDMXPro:
        return "DMX Pro";
    case itSACN:
        return "sACN";
    case itArtNet:
        return "Art-Net";
    default:
        return "unknown kind";
    }
}

// Checks the settings in a fixed order: interval, start code, Pro padding, then frame length. Each
// check that applies adds one rail, and the settings themselves are only read.
std::vector<GuardRail> GuardRails(const OutputSettingsView &s, const OutputStatusWords &words)
{
    std::vector<GuardRail> rails;
    if (s.frameDelayMs > 1000)
        rails.push_back({FillWords(words.longInterval, std::to_string(s.frameDelayMs)),
                         words.longIntervalExplained});
    if (s.startCode != 0)
        rails.push_back({FillWords(words.startCode, Hex2(s.startCode)),
                         FillWords(words.startCodeExplained, Hex2(s.startCode),
                                   StartCodeName(s.startCode, words))});
    // frameLength counts the start code, so the text gives the channel count: a frameLength of 11
    // reads "10 channels".
    if (s.kind == itDMXPro && s.frameLength < MinProFrameLength)
        rails.push_back(
            {words.padded, FillWords(words.paddedExplained, std::to_string(s.frameLength - 1))});
    // The time a frame takes on the line is taken as 2 ms plus the slots' time from FramePacer. It
    // is compared with the frame interval only for "DMX Open".
    const auto lineTime = std::chrono::milliseconds(2) + FramePacer::SlotsTime(s.frameLength);
    if (s.kind == itDMXOpen && lineTime > std::chrono::milliseconds(s.frameDelayMs))
        rails.push_back(
            {words.longFrame, FillWords(words.longFrameExplained, std::to_string(s.frameLength))});
    return rails;
}

OutputSettingsView CurrentOutputSettings(uint8_t kind)
{
    return {kind, FrameDelay.load(), OutputFrame.StartCode(), FrameLength()};
}

OutputStatusTexts DescribeOutput(const OutputSession &session, double framesPerSecond,
                                 bool blackout, const OutputSettingsView &settings,
                                 const OutputStatusWords &words)
{
    OutputStatusTexts t;
    // A closed session gets only its state text. Every other state also gets the adapter, the rate
    // and the optional parts below.
    const OutputState state = session.State();
    switch (state) {
    case OutputState::Closed:
        t.state = words.closed;
        break;
    case OutputState::Sending:
        t.state = blackout ? words.blackout : words.sending;
        break;
    case OutputState::Failing:
        t.state = words.failing;
        break;
    case OutputState::Lost: {
        const AdapterRow &a = session.Adapter();
        // The lost adapter is named by its identity text, or by its description when that text is
        // empty.
        t.state = FillWords(words.lost, IdentityText(a).empty() ? a.description : IdentityText(a));
        break;
    }
    }
    if (state == OutputState::Closed)
        return t;
    const AdapterRow &a = session.Adapter();
    if (IsNetworkKind(session.Kind())) // the description names the kind
        t.adapter = a.description;
    else
        t.adapter = a.description + (IdentityText(a).empty() ? "" : " (" + IdentityText(a) + ")") +
                    ", " + KindName(session.Kind());
    t.rate = FillWords(words.rate, OneDecimal(framesPerSecond));
    if (const int slots = session.LastSlots(); slots > 0)
        t.slotCount = FillWords(words.slotCount, std::to_string(slots));
    // Timing shows only once a break has been measured. Microseconds become milliseconds with one
    // decimal: 1100 µs reads "1.1".
    if (session.Kind() == itDMXOpen && session.BreakMicros() > 0)
        t.timing = FillWords(words.timing, OneDecimal(session.BreakMicros() / 1000.0),
                             OneDecimal(session.MarkMicros() / 1000.0));
    if (const uint64_t failed = session.FramesFailed(); failed > 0)
        t.failures = FillWords(words.failed, std::to_string(failed));
    // Short texts are joined with "; " for the bar; explanations go one per line for the tooltip.
    for (const GuardRail &rail : GuardRails(settings, words)) {
        t.warning += (t.warning.empty() ? "" : "; ") + rail.text;
        t.warningExplained += (t.warningExplained.empty() ? "" : "\n") + rail.explain;
    }
    return t;
}

std::string StatusLine(const OutputStatusTexts &t)
{
    // The state comes first, then each non-empty part after " | ", then the warning.
    // warningExplained is left out of the line.
    std::string line = t.state;
    for (const std::string *part : {&t.adapter, &t.rate, &t.slotCount, &t.timing, &t.failures})
        if (!part->empty())
            line += " | " + *part;
    if (!t.warning.empty())
        line += " | warning: " + t.warning;
    return line;
}
