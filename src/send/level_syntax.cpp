// SPDX-License-Identifier: Apache-2.0
#include "send/level_syntax.h"

#include "core/ascii.h"

#include <charconv>
#include <limits>

namespace {

// Only these four count as separators; any other byte belongs to a token.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// One channel number; empty text on success.
std::string ParseChannel(std::string_view text, uint16_t &out)
{
    // Empty text comes from items such as "5-", "-3" or an empty item between commas.
    if (text.empty())
        return "a channel is missing";
    auto value = ParseUnsigned(text);
    if (!value)
        return Quoted(text) + " is not a channel number";
    // An overflowing number comes back as the largest uint32 and is reported here as out of range.
    if (*value < MinChannel || *value > MaxChannel)
        return "channel " + std::string(text) + " is out of range (1..512)";
    out = static_cast<uint16_t>(*value);
    return {};
}

std::string ParseTargets(std::string_view text, std::vector<LevelAssignment> &ranges)
{
    if (text.empty())
        return "no channels before \"=\"";
    // "all" matches in any letter case and stands for MinChannel..MaxChannel.
    if (EqualsAsciiNoCase(text, "all")) {
        ranges.push_back({MinChannel, MaxChannel, 0});
        return {};
    }
    while (true) {
        size_t comma = text.find(',');
        // Each comma item is one channel or a range; "1,5,9-12" gives 1..1, 5..5 and 9..12.
        std::string_view item = text.substr(0, comma);
        LevelAssignment range;
        // Only the first dash splits, so in "1-2-3" the second part "2-3" is not a channel number.
        size_t dash = item.find('-');
        std::string error = ParseChannel(item.substr(0, dash), range.first);
        range.last = range.first;
        if (error.empty() && dash != std::string_view::npos)
            error = ParseChannel(item.substr(dash + 1), range.last);
        if (!error.empty())
            return error;
        if (range.last < range.first)
            return "range " + std::string(item) + " runs backwards";
        ranges.push_back(range);
        if (comma == std::string_view::npos)
            return {};
        text.remove_prefix(comma + 1);
    }
}

std::string ParseLevel(std::string_view text, uint8_t &out)
{
    if (text.empty())
        return "no level after \"=\"";
    const bool percent = text.back() == '%';
    std::string_view number = percent ? text.substr(0, text.size() - 1) : text;
    auto value = ParseUnsigned(number);
    if (!value)
        return Quoted(text) + " is not a level";
    if (percent) {
        if (*value > 100)
            return "level " + std::string(text) + " is out of range (0..100%)";
        // Adding 50 before dividing rounds: 50% gives (12750 + 50) / 100 = 128, 1% gives 3, 100%
        // gives 255.
        out = static_cast<uint8_t>((*value * 255 + 50) / 100); // nearest level
        return {};
    }
    if (*value > 255)
        return "level " + std::string(text) + " is out of range (0..255)";
    out = static_cast<uint8_t>(*value);
    return {};
}

std::string ParseAssignment(std::string_view token, std::vector<LevelAssignment> &out)
{
    // The first equals sign splits, so "1=2=3" has the level "2=3", which is rejected.
    size_t equals = token.find('=');
    if (equals == std::string_view::npos)
        return "expected CHANNELS=LEVEL";
    uint8_t level = 0;
    // Ranges gather here and reach out only when the level parses as well, so a failed token adds
    // nothing.
    std::vector<LevelAssignment> ranges;
    std::string error = ParseTargets(token.substr(0, equals), ranges);
    if (error.empty())
        error = ParseLevel(token.substr(equals + 1), level);
    if (!error.empty())
        return error;
    for (auto &range : ranges) {
        range.level = level;
        out.push_back(range);
    }
    return {};
}

} // namespace

std::optional<uint32_t> ParseUnsigned(std::string_view text)
{
    int base = 10;
    // "0x" alone is not taken as hex: it parses as decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a sign; a number here is digits only.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (end != text.data() + text.size())
        return std::nullopt;
    // from_chars moves end past all the digits even when the value overflows, so the whole-text
    // check above passes first.
    if (ec == std::errc::result_out_of_range)
        return std::numeric_limits<uint32_t>::max(); // surely out of any range
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

std::string ParseLevels(std::string_view text, std::vector<LevelAssignment> &out)
{
    // Assignments gather here and are appended only when every token parsed; empty or blank text
    // appends nothing and succeeds.
    std::vector<LevelAssignment> parsed;
    size_t pos = 0;
    while (pos < text.size()) {
        if (IsSpace(text[pos])) {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        std::string_view token = text.substr(pos, end - pos);
        std::string error = ParseAssignment(token, parsed);
        if (!error.empty())
            return "bad level " + Quoted(token) + ": " + error;
        pos = end;
    }
    out.insert(out.end(), parsed.begin(), parsed.end());
    return {};
}

void ApplyLevels(const std::vector<LevelAssignment> &levels, TLiveFrame &frame)
{
    // Later assignments overwrite earlier ones: "all=0 1-3=255" leaves channels 1..3 at 255.
    for (const auto &a : levels)
        for (int channel = a.first; channel <= a.last; ++channel)
            frame.Set(channel, a.level);
}
