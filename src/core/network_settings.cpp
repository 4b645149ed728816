// SPDX-License-Identifier: Apache-2.0
#include "core/network_settings.h"

#include "core/network_interfaces.h"
#include "core/xml_values.h"

#include <pugixml.hpp>

#include <cstdio>
#include <random>
#include <sstream>

namespace {

// An all-zero CID means "none yet": ParseCid refuses it, EnsureCid replaces it and NetworkFileText
// writes it as an empty attribute.
bool IsZero(const Cid &cid)
{
    for (uint8_t b : cid)
        if (b != 0)
            return false;
    return true;
}

// Returns value unchanged inside lo..hi; otherwise brings it into range with ClampInt and notes
// the change in v.adjusted. For example, a Universe of 0 checked against 1..63999 becomes 1, with
// "sACN Universe 0 brought to 1".
int Ranged(const char *name, int value, int lo, int hi, NetworkValues &v)
{
    if (value >= lo && value <= hi)
        return value;
    const int brought = ClampInt(value, lo, hi);
    v.adjusted.push_back(std::string(name) + " " + std::to_string(value) + " brought to " +
                         std::to_string(brought));
    return brought;
}

// An address attribute: empty, or a dotted quad; anything else is dropped.
std::string AddressAttribute(const pugi::xml_node &node, const char *name, const char *what,
                             NetworkValues &v)
{
    // A missing attribute reads as empty, which keeps the system's choice or the default
    // destination. Only non-empty text that ParseIpv4 refuses is reported, and it is replaced by
    // empty.
    const std::string text = node.attribute(name).as_string();
    if (text.empty() || ParseIpv4(text))
        return text;
    v.adjusted.push_back(std::string(what) + " \"" + text +
                         "\" is not an IPv4 address: left empty");
    return {};
}

// Every element and attribute is optional: a missing one leaves its fields as the caller set them,
// so the values passed in act as defaults. An unknown Kind text leaves kind unchanged. An address
// attribute is reassigned whenever its element is present, even when the attribute itself is
// absent.
void ApplyDocument(const pugi::xml_node &root, NetworkValues &v)
{
    if (const auto output = FirstChildElement(root, "Output")) {
        const std::string kind = output.attribute("Kind").as_string();
        if (kind == "sACN")
            v.kind = itSACN;
        else if (kind == "Art-Net")
            v.kind = itArtNet;
        v.interfaceAddress = AddressAttribute(output, "Interface", "Interface", v);
        v.reopenAfterUnplug = ReadBoolAttribute(output, "ReopenAfterUnplug", v.reopenAfterUnplug);
    }
    if (const auto sacn = FirstChildElement(root, "sACN")) {
        v.sacnUniverse = Ranged("sACN Universe", ReadIntAttribute(sacn, "Universe", v.sacnUniverse),
                                SacnMinUniverse, SacnMaxUniverse, v);
        v.sacnDestination = AddressAttribute(sacn, "Destination", "sACN Destination", v);
        v.priority = Ranged("sACN Priority", ReadIntAttribute(sacn, "Priority", v.priority), 0,
                            SacnMaxPriority, v);
        // The name is taken only when the attribute exists. An empty SourceName therefore clears
        // the name, which means DefaultSourceName(), while a missing attribute keeps the caller's
        // name.
        if (const auto name = sacn.attribute("SourceName"))
            v.sourceName = name.as_string();
        // A malformed or all-zero CID is ignored here, and EnsureCid then makes a new one.
        if (const auto cid = ParseCid(sacn.attribute("CID").as_string()))
            v.cid = *cid;
    }
    if (const auto art = FirstChildElement(root, "ArtNet")) {
        v.artNetPortAddress =
            Ranged("Art-Net PortAddress", ReadIntAttribute(art, "PortAddress", v.artNetPortAddress),
                   0, ArtNetMaxPortAddress, v);
        v.artNetDestination = AddressAttribute(art, "Destination", "Art-Net Destination", v);
    }
}

// Called on every read path, so values always leaves with a CID. The note in adjusted tells the
// caller to write the file back.
void EnsureCid(NetworkValues &v)
{
    if (!IsZero(v.cid))
        return;
    v.cid = NewCid();
    v.adjusted.push_back("a new sACN CID " + CidText(v.cid) + " was made");
}

} // namespace

// Fills the 16 bytes four at a time from random_device, taking each 32-bit draw low byte first. It
// then sets the UUID version and variant bits.
Cid NewCid()
{
    std::random_device random;
    Cid cid;
    for (size_t i = 0; i < cid.size(); i += 4) {
        const uint32_t r = random();
        for (size_t k = 0; k < 4; ++k)
            cid[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    // Byte 6's high nibble becomes 4 and byte 8's top two bits become 10, so in the text form the
    // 13th hex digit reads 4.
    cid[6] = static_cast<uint8_t>((cid[6] & 0x0F) | 0x40); // version 4
    cid[8] = static_cast<uint8_t>((cid[8] & 0x3F) | 0x80); // RFC 4122 variant
    if (IsZero(cid))
        cid[15] = 1;
    return cid;
}

// Writes each byte as two lower-case hex digits, with a dash before bytes 4, 6, 8 and 10. This
// gives the 36-character 8-4-4-4-12 layout.
std::string CidText(const Cid &cid)
{
    std::string text;
    char hex[3];
    for (size_t i = 0; i < cid.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        std::snprintf(hex, sizeof hex, "%02x", cid[i]);
        text += hex;
    }
    return text;
}

// Accepts exactly the layout CidText writes, in either letter case. The length check keeps every
// index in range, since 32 digits and 4 dashes fill the 36 characters exactly. A digit where a
// dash belongs, or the reverse, fails.
std::optional<Cid> ParseCid(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Cid cid;
    size_t at = 0;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < cid.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (text[at] != '-')
                return std::nullopt;
            ++at;
        }
        const int hi = digit(text[at]), lo = digit(text[at + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        cid[i] = static_cast<uint8_t>(hi << 4 | lo);
        at += 2;
    }
    // Refused because all zero means "no CID" in NetworkValues.
    if (IsZero(cid))
        return std::nullopt;
    return cid;
}

std::string DefaultSourceName()
{
    const std::string host = HostName();
    return host.empty() ? std::string("Pelmar") : "Pelmar on " + host;
}

// Input that is too large or cannot be parsed leaves values as they were, apart from the CID, and
// returns ok false with the reason. A parse failure's text carries pugixml's description and its
// byte offset.
SettingsResult ReadNetworkBytes(std::string_view bytes, NetworkValues &values)
{
    SettingsResult result;
    if (bytes.size() > MaxSettingsFileSize) {
        result = {false, "The network settings file is larger than " +
                             std::to_string(MaxSettingsFileSize) + " bytes; it was not read."};
    } else {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer(bytes.empty() ? "" : bytes.data(), bytes.size());
        if (!parsed)
            result = {false, std::string("The network settings file could not be read: ") +
                                 parsed.description() + " (at byte " +
                                 std::to_string(parsed.offset) + ")."};
        else
            ApplyDocument(doc.document_element(), values);
    }
    // Runs after the failures too, so the caller always gets a CID.
    EnsureCid(values);
    return result;
}

SettingsResult ReadNetworkFile(const std::filesystem::path &path, NetworkValues &values)
{
    std::string bytes;
    bool exists = false;
    SettingsResult result = ReadSmallFile(path, "network settings file", bytes, exists);
    // A missing file or a failed read keeps every default. A CID is still made, and the read's own
    // result is handed back.
    if (!result.ok || !exists) {
        EnsureCid(values);
        return result;
    }
    return ReadNetworkBytes(bytes, values);
}

// Writes every field, defaults included; adjusted is not saved. Any kind other than itArtNet is
// written as "sACN".
std::string NetworkFileText(const NetworkValues &v)
{
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    auto root = doc.append_child("Network");
    auto output = root.append_child("Output");
    output.append_attribute("Kind") = v.kind == itArtNet ? "Art-Net" : "sACN";
    output.append_attribute("Interface") = v.interfaceAddress.c_str();
    AddBoolAttribute(output, "ReopenAfterUnplug", v.reopenAfterUnplug);
    auto sacn = root.append_child("sACN");
    AddIntAttribute(sacn, "Universe", v.sacnUniverse);
    sacn.append_attribute("Destination") = v.sacnDestination.c_str();
    AddIntAttribute(sacn, "Priority", v.priority);
    sacn.append_attribute("SourceName") = v.sourceName.c_str();
    // A zero CID is saved as an empty attribute. The next read refuses it and makes a new CID.
    sacn.append_attribute("CID") = IsZero(v.cid) ? "" : CidText(v.cid).c_str();
    auto art = root.append_child("ArtNet");
    AddIntAttribute(art, "PortAddress", v.artNetPortAddress);
    art.append_attribute("Destination") = v.artNetDestination.c_str();
    std::ostringstream text;
    doc.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
    return text.str();
}

SettingsResult WriteNetworkFile(const std::filesystem::path &path, const NetworkValues &values,
                                bool keepBrokenCopy)
{
    return ReplaceFileText(path, NetworkFileText(values), keepBrokenCopy, "network settings file");
}
