// SPDX-License-Identifier: Apache-2.0
#include "core/settings_file.h"

#include "core/plain_file.h"
#include "core/xml_values.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// Values the table gives a present element whose attribute is missing or bad.
constexpr int FileChaseIntensity = 127;
constexpr int FileChaseDelay = 30;
constexpr int FileChaseGrouping = 2;

constexpr size_t ExcerptLength = 40;

std::string PathText(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string Quoted(const fs::path &path)
{
    return "\"" + PathText(path) + "\"";
}

// ---- reading -------------------------------------------------------------

// A byte read from the file keeps its low 8 bits; a value above max then
// gives the fallback.
uint8_t RangedByte(int32_t value, int max, int fallback)
{
    const auto byte = static_cast<uint8_t>(value & 0xFF);
    return byte <= max ? byte : static_cast<uint8_t>(fallback);
}

// Clamps a value read for `name`, and notes it when it had to.
int32_t Ranged(const char *name, int32_t value, int lo, int hi, SettingsValues &v)
{
    const int32_t ranged = ClampInt(value, lo, hi);
    if (ranged != value)
        v.adjusted.push_back(std::string(name) + " " + std::to_string(value) + " brought to " +
                             std::to_string(ranged));
    return ranged;
}

// A hand-edited file may hold any number, but the pages index the level
// buffers with the channel numbers, the fader start and the grouping, and the
// output thread sizes frames from the end channel. So what is read is brought
// into the range the rest of the program relies on:
// - the chaser's intensity and step time are track bar positions and are
//   clamped as a track bar clamps them;
// - channels, fader start and frame delay are clamped to their ranges;
//   a start above the end raises the end to it (the start wins, as when the
//   operator raises the start in the settings panel);
// - the grouping and the display format are list indexes: out of range they
//   take the value a missing attribute gives (grouping 2, display format 0);
// - bytes keep their low 8 bits first.
// Window positions may be anything (negative on a monitor left of the primary).
void ApplyDocument(const pugi::xml_node &root, SettingsValues &v)
{
    if (const pugi::xml_node windows = FirstChildElement(root, "Windows")) {
        if (const pugi::xml_node main = FirstChildElement(windows, "Main")) {
            v.present.main = true;
            v.main.Top = ReadIntAttribute(main, "Top", 0);
            v.main.Left = ReadIntAttribute(main, "Left", 0);
        }
        if (const pugi::xml_node universe = FirstChildElement(windows, "UniverseData")) {
            v.present.universe = true;
            v.universe.Top = ReadIntAttribute(universe, "Top", 0);
            v.universe.Left = ReadIntAttribute(universe, "Left", 0);
            v.universe.Height = ReadIntAttribute(universe, "Height", 0);
            v.universe.Open = ReadBoolAttribute(universe, "Open", false);
        }
    }
    if (const pugi::xml_node chaser = FirstChildElement(root, "Chaser")) {
        v.present.chaser = true;
        v.chaseIntensity =
            Ranged("Chaser Intensity", ReadIntAttribute(chaser, "Intensity", FileChaseIntensity), 0,
                   MaxChaseIntensity, v);
        v.chaseDelay = Ranged("Chaser Delay", ReadIntAttribute(chaser, "Delay", FileChaseDelay),
                              MinChaseDelay, MaxChaseDelay, v);
        v.chaseGrouping = RangedByte(ReadIntAttribute(chaser, "Grouping", FileChaseGrouping),
                                     MaxChaseGrouping, FileChaseGrouping);
    }
    if (const pugi::xml_node faders = FirstChildElement(root, "Faders")) {
        v.present.faders = true;
        v.faderStart = Ranged("Faders Start", ReadIntAttribute(faders, "Start", 1), MinFaderStart,
                              MaxFaderStart, v);
    }
    if (const pugi::xml_node general = FirstChildElement(root, "General")) {
        v.present.general = true;
        v.displayFormat =
            RangedByte(ReadIntChild(general, "DisplayFormat", 0), MaxDisplayFormat, 0);
    }
    if (const pugi::xml_node channel = FirstChildElement(root, "Channel")) {
        v.present.channel = true;
        v.startChannel = Ranged("Channel Start", ReadIntAttribute(channel, "Start", MinChannel),
                                MinChannel, MaxChannel, v);
        v.endChannel = Ranged("Channel End", ReadIntAttribute(channel, "End", MaxChannel),
                              v.startChannel, MaxChannel, v);
    }
    if (const pugi::xml_node frame = FirstChildElement(root, "Frame")) {
        v.present.frame = true;
        v.frameDelay = Ranged("Frame Delay", ReadIntAttribute(frame, "Delay", MinFrameDelay),
                              MinFrameDelay, MaxFrameDelay, v);
        v.startCode = static_cast<uint8_t>(ReadIntAttribute(frame, "StartCode", 0) & 0xFF);
        v.limitLength = ReadBoolAttribute(frame, "LimitLength", false);
    }
}

void AppendUtf8(std::string &out, uint32_t cp)
{
    // Same byte counts as the parser's own conversion, so its offsets fit.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The parser reports its error offset in the UTF-8 text it converted the file
// to; a file in another encoding is converted the same way for the report.
std::string ReportText(std::string_view bytes, pugi::xml_encoding encoding)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    std::string out;
    switch (encoding) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be: {
        const bool le = encoding == pugi::encoding_utf16_le;
        auto unit = [&](size_t i) -> uint32_t {
            return le ? b[i] | (b[i + 1] << 8) : (b[i] << 8) | b[i + 1];
        };
        for (size_t i = 0; i + 1 < n;) {
            const uint32_t lead = unit(i);
            i += 2;
            if (lead < 0xD800 || lead >= 0xE000) {
                AppendUtf8(out, lead);
            } else if (lead < 0xDC00 && i + 1 < n) {
                const uint32_t trail = unit(i);
                if (trail >= 0xDC00 && trail < 0xE000) {
                    AppendUtf8(out, 0x10000 + ((lead & 0x3FF) << 10) + (trail & 0x3FF));
                    i += 2;
                }
            } // a lone surrogate is dropped, as the parser does
        }
        return out;
    }
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be: {
        const bool le = encoding == pugi::encoding_utf32_le;
        for (size_t i = 0; i + 3 < n; i += 4)
            AppendUtf8(out,
                       le ? b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (uint32_t{b[i + 3]} << 24)
                          : (uint32_t{b[i]} << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
        return out;
    }
    case pugi::encoding_latin1:
        for (size_t i = 0; i < n; ++i)
            AppendUtf8(out, b[i]);
        return out;
    default:
        return std::string(bytes);
    }
}

// Up to ExcerptLength characters from offset to the end of that line; bytes
// that are not UTF-8 and control characters show as U+FFFD, so the excerpt is
// always printable text.
std::string Excerpt(std::string_view text, size_t offset)
{
    static constexpr char Replacement[] = "\xEF\xBF\xBD";
    std::string out;
    size_t i = offset;
    for (size_t count = 0; count < ExcerptLength && i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == '\r' || lead == '\n')
            break;
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        for (size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        if (length > 2) { // no overlong forms, surrogates or code points past U+10FFFF
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
                length = 0;
        }
        if (length == 0) {
            out += Replacement;
            ++i;
        } else if (length == 1 && ((lead < 0x20 && lead != '\t') || lead == 0x7F)) {
            out += Replacement;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// Line of offset, counting CR LF, CR and LF each as one line break.
size_t LineAt(std::string_view text, size_t offset)
{
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n')
            ++line;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            ++line;
    }
    return line;
}

std::string ParseErrorText(std::string_view bytes, const pugi::xml_parse_result &result)
{
    const std::string text = ReportText(bytes, result.encoding);
    const size_t offset =
        result.offset < 0 ? 0 : std::min(static_cast<size_t>(result.offset), text.size());
    return std::string(result.description()) + "\nLine: " + std::to_string(LineAt(text, offset)) +
           "\n" + Excerpt(text, offset);
}

// ---- writing -------------------------------------------------------------

class CrLfWriter : public pugi::xml_writer {
public:
    std::string text;
    void write(const void *data, size_t size) override
    {
        const auto *p = static_cast<const char *>(data);
        for (size_t i = 0; i < size; ++i) {
            if (p[i] == '\n')
                text += '\r';
            text += p[i];
        }
    }
};

// Builds the file's text; false when the display format could not be added
// (the rest is still there).
bool BuildText(const SettingsValues &v, std::string &text)
{
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");

    pugi::xml_node root = doc.append_child("Settings");
    pugi::xml_node windows = root.append_child("Windows");
    pugi::xml_node main = windows.append_child("Main");
    AddIntAttribute(main, "Top", v.main.Top);
    AddIntAttribute(main, "Left", v.main.Left);
    pugi::xml_node universe = windows.append_child("UniverseData");
    AddIntAttribute(universe, "Top", v.universe.Top);
    AddIntAttribute(universe, "Left", v.universe.Left);
    AddIntAttribute(universe, "Height", v.universe.Height);
    AddBoolAttribute(universe, "Open", v.universe.Open);

    pugi::xml_node chaser = root.append_child("Chaser");
    AddIntAttribute(chaser, "Intensity", v.chaseIntensity);
    AddIntAttribute(chaser, "Delay", v.chaseDelay);
    AddIntAttribute(chaser, "Grouping", v.chaseGrouping);

    AddIntAttribute(root.append_child("Faders"), "Start", v.faderStart);

    const bool complete =
        AddIntChild(root.append_child("General"), "DisplayFormat", v.displayFormat);

    pugi::xml_node channel = root.append_child("Channel");
    AddIntAttribute(channel, "Start", v.startChannel);
    AddIntAttribute(channel, "End", v.endChannel);

    pugi::xml_node frame = root.append_child("Frame");
    AddIntAttribute(frame, "Delay", v.frameDelay);
    AddIntAttribute(frame, "StartCode", v.startCode);
    AddBoolAttribute(frame, "LimitLength", v.limitLength);

    // The writer's own layout: two spaces per level, an empty element as
    // <Main Top="0" Left="0" /> (a blank before "/>"), no byte-order mark.
    CrLfWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    text = std::move(writer.text);
    return complete;
}

} // namespace

SettingsResult ReadSettingsBytes(std::string_view bytes, SettingsValues &values)
{
    values.present = {};
    if (bytes.size() > MaxSettingsFileSize)
        return {false, "The settings file is larger than " + std::to_string(MaxSettingsFileSize) +
                           " bytes; it was not read."};
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.empty() ? "" : bytes.data(), bytes.size());
    if (!result)
        return {false, ParseErrorText(bytes, result)};
    ApplyDocument(doc.document_element(), values);
    return {};
}

SettingsResult ReadSmallFile(const fs::path &path, std::string_view what, std::string &bytes,
                             bool &exists)
{
    exists = false;
    std::string reason;
    const std::string named = std::string(what) + " " + Quoted(path);
    switch (ReadRegularFile(path, MaxSettingsFileSize, bytes, reason)) {
    case ReadOutcome::Missing:
        return {};
    case ReadOutcome::NotRegular: {
        SettingsResult result{false, "The " + named +
                                         " is not a regular file; it was not read and will not "
                                         "be replaced."};
        result.notAFile = true;
        return result;
    }
    case ReadOutcome::TooLarge:
        exists = true;
        return {false, "The " + named + " is larger than " + std::to_string(MaxSettingsFileSize) +
                           " bytes; it was not read."};
    case ReadOutcome::Failed:
        exists = true;
        return {false, "Could not read the " + named + ": " + reason};
    case ReadOutcome::Read:
        break;
    }
    exists = true;
    return {};
}

SettingsResult ReadSettingsFile(const fs::path &path, SettingsValues &values)
{
    values.present = {};
    std::string bytes;
    bool exists = false;
    SettingsResult result = ReadSmallFile(path, "settings file", bytes, exists);
    if (!result.ok || !exists)
        return result;
    return ReadSettingsBytes(bytes, values);
}

std::string SettingsFileText(const SettingsValues &values)
{
    std::string text;
    BuildText(values, text);
    return text;
}

namespace {

// Keeps the file at source as backup, by a copy that never goes through a
// link at backup and is made only of a file the reader would take.
SettingsResult KeepBrokenCopy(const fs::path &source, const fs::path &path, const std::string &name)
{
    fs::path backup = path;
    backup += ".bak";
    const auto refused = [&](const std::string &why) {
        return SettingsResult{false, "Could not keep the unreadable " + name + " " + Quoted(path) +
                                         " as " + Quoted(backup) + ": " + why +
                                         ". The file was not replaced."};
    };
    switch (InspectFile(backup)) {
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    case FileKind::Link:
        return refused("it is a link, and nothing is written through one");
    default:
        return refused("it is not a regular file");
    }
    std::string bytes;
    std::string reason;
    switch (ReadRegularFile(source, MaxSettingsFileSize, bytes, reason)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::Missing:
        return {}; // gone meanwhile: nothing to keep
    case ReadOutcome::TooLarge:
        return refused("it is larger than " + std::to_string(MaxSettingsFileSize) + " bytes");
    case ReadOutcome::NotRegular:
        return refused("it is not a regular file");
    case ReadOutcome::Failed:
        return refused(reason);
    }
    if (!ReplaceWholeFile(backup, bytes, true, reason))
        return refused(reason);
    return {};
}

} // namespace

SettingsResult ReplaceFileText(const fs::path &path, const std::string &text, bool keepBrokenCopy,
                               std::string_view what)
{
    const std::string name(what);
    // A link keeps working: what it points to is replaced, not the link.
    fs::path target;
    std::string reason;
    if (!FollowLinks(path, target, reason))
        return {false, "Could not write the " + name + " " + Quoted(path) + ": " + reason};
    const FileKind kind = InspectFile(target);
    if (kind != FileKind::Missing && kind != FileKind::Regular) {
        SettingsResult result{false, "The " + name + " " + Quoted(path) +
                                         " is not a regular file; it was not replaced."};
        result.notAFile = true;
        return result;
    }

    if (keepBrokenCopy && kind == FileKind::Regular)
        if (SettingsResult kept = KeepBrokenCopy(target, path, name); !kept.ok)
            return kept;

    if (!ReplaceWholeFile(target, text, true, reason))
        return {false, "Could not write the " + name + " " + Quoted(path) + ": " + reason};
    return {};
}

SettingsResult WriteSettingsFile(const fs::path &path, const SettingsValues &values,
                                 bool keepBrokenCopy)
{
    std::string text;
    const bool complete = BuildText(values, text);
    SettingsResult result = ReplaceFileText(path, text, keepBrokenCopy, "settings file");
    if (!result.ok)
        return result;
    if (!complete)
        return {false, "The display format could not be added to the settings file " +
                           Quoted(path) + "; the other settings were saved."};
    return {};
}
