#include "core/output_status.h"

#include "core/global.h"
#include "core/output.h"
#include "core/frame_pacer.h"

#include <cstdio>

void FrameRateMeter::Sample(Clock::time_point now, uint64_t frames)
{
    const int size = static_cast<int>(points_.size());
    if (count_ == size) { // full: the oldest goes
        first_ = (first_ + 1) % size;
        --count_;
    }
    points_[(first_ + count_) % size] = {now, frames};
    ++count_;
    // Keep one point at or beyond the window's start, none older.
    while (count_ > 2 && now - points_[(first_ + 1) % size].at >= Window) {
        first_ = (first_ + 1) % size;
        --count_;
    }
}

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

std::string Hex2(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string StartCodeName(uint8_t code)
{
    switch (code) {
    case 0x17:
        return "text packet";
    case 0xCC:
        return "RDM";
    case 0xCF:
        return "system information packet";
    default:
        return "alternate start code";
    }
}

std::string OneDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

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

std::vector<GuardRail> GuardRails(const OutputSettingsView &s)
{
    std::vector<GuardRail> rails;
    if (s.frameDelayMs > 1000)
        rails.push_back({"interval " + std::to_string(s.frameDelayMs) + " ms > 1 s",
                         "DMX512-A allows at most 1 s from break to break; many fixtures blank "
                         "or hold their last levels when frames come less often."});
    if (s.startCode != 0)
        rails.push_back({"start code " + Hex2(s.startCode),
                         "Start code " + Hex2(s.startCode) + " (" + StartCodeName(s.startCode) +
                             "): dimmers and ordinary fixtures ignore these frames; only "
                             "start code 0 carries levels."});
    if (s.kind == itDMXPro && s.frameLength < MinProFrameLength)
        rails.push_back({"padded to 24 channels",
                         "A \"DMX Pro\" adapter takes no fewer than 24 channels: frames limited "
                         "to " + std::to_string(s.frameLength - 1) +
                             " channels go out padded with zero levels up to 24."});
    const auto lineTime = std::chrono::milliseconds(2) + FramePacer::SlotsTime(s.frameLength);
    if (s.kind == itDMXOpen && lineTime > std::chrono::milliseconds(s.frameDelayMs))
        rails.push_back({"frame longer than the interval",
                         "A frame of " + std::to_string(s.frameLength) +
                             " slots needs longer on the line than the frame interval; frames "
                             "go out as soon as the line is free, less often than set."});
    return rails;
}

OutputSettingsView CurrentOutputSettings(uint8_t kind)
{
    return {kind, FrameDelay.load(), OutputFrame.StartCode(), FrameLength()};
}

OutputStatusTexts DescribeOutput(const OutputSession &session, double framesPerSecond,
                                 bool blackout, const OutputSettingsView &settings)
{
    OutputStatusTexts t;
    const OutputState state = session.State();
    switch (state) {
    case OutputState::Closed:
        t.state = "Closed";
        break;
    case OutputState::Sending:
        t.state = blackout ? "Blackout" : "Sending";
        break;
    case OutputState::Failing:
        t.state = "Failing";
        break;
    case OutputState::Lost: {
        const AdapterRow &a = session.Adapter();
        const std::string who = IdentityText(a).empty() ? a.description : IdentityText(a);
        t.state = "Adapter lost, waiting for " + who;
        break;
    }
    }
    if (state == OutputState::Closed)
        return t;
    const AdapterRow &a = session.Adapter();
    if (IsNetworkKind(session.Kind())) // the description names the kind
        t.adapter = a.description;
    else
        t.adapter = a.description +
                    (IdentityText(a).empty() ? "" : " (" + IdentityText(a) + ")") + ", " +
                    KindName(session.Kind());
    t.rate = OneDecimal(framesPerSecond) + " fps";
    if (const int slots = session.LastSlots(); slots > 0)
        t.slotCount = std::to_string(slots) + " slots";
    if (session.Kind() == itDMXOpen && session.BreakMicros() > 0)
        t.timing = "break " + OneDecimal(session.BreakMicros() / 1000.0) + " ms, MAB " +
                   OneDecimal(session.MarkMicros() / 1000.0) + " ms";
    if (const uint64_t failed = session.FramesFailed(); failed > 0)
        t.failures = std::to_string(failed) + " failed";
    for (const GuardRail &rail : GuardRails(settings)) {
        t.warning += (t.warning.empty() ? "" : "; ") + rail.text;
        t.warningExplained += (t.warningExplained.empty() ? "" : "\n") + rail.explain;
    }
    return t;
}

std::string StatusLine(const OutputStatusTexts &t)
{
    std::string line = t.state;
    for (const std::string *part : {&t.adapter, &t.rate, &t.slotCount, &t.timing, &t.failures})
        if (!part->empty())
            line += " | " + *part;
    if (!t.warning.empty())
        line += " | warning: " + t.warning;
    return line;
}
