// SPDX-License-Identifier: Apache-2.0
#include "core/xml_values.h"

#include "core/ascii.h"

#include <cstring>

namespace {

// The value of one digit in the given base, or -1 when c is not a digit of it; letters count only
// in base 16, so "1A" in decimal text gives no value.
int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16) {
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<int32_t> ParseXmlInt(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    // Only spaces are skipped, and only before the sign; a space after the digits fails below as a
    // non-digit.
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // A lone "$", "x" or "X" is tried before "0x", so "0x1F" reaches the second branch: i moves
    // past both characters, and the digits 1 and F give 31.
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // There are no digits after the sign or prefix, so "", "-", "$" and "0x" all give no value.
    if (i == n)
        return std::nullopt;
    // The magnitude is checked digit by digit, so any number of digits is safe.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Parsing stops at the first digit that passes the limit: "2147483648" fails at its last
        // digit, while "-2147483648" meets the negative limit of 2^31 exactly and is returned.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<bool> ParseXmlBool(std::string_view text)
{
    // The integer reading comes first, so "-1" (what AddBoolAttribute writes) is true and "0" is
    // false.
    if (auto number = ParseXmlInt(text))
        return *number != 0;
    if (EqualsAsciiNoCase(text, "true"))
        return true;
    if (EqualsAsciiNoCase(text, "false"))
        return false;
    return std::nullopt;
}

pugi::xml_node FirstChildElement(const pugi::xml_node &node, const char *name)
{
    // Only element nodes are compared, so comments and text between elements are passed over.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0)
            return child;
    return {};
}

int32_t ReadIntAttribute(const pugi::xml_node &node, const char *name, int32_t def)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return def;
    return ParseXmlInt(attribute.value()).value_or(def);
}

bool ReadBoolAttribute(const pugi::xml_node &node, const char *name, bool def)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return def;
    return ParseXmlBool(attribute.value()).value_or(def);
}

int32_t ReadIntChild(const pugi::xml_node &node, const char *name, int32_t def)
{
    const pugi::xml_node child = FirstChildElement(node, name);
    if (!child)
        return def;
    // An element with no text gives an empty string, which does not parse, so def is returned.
    return ParseXmlInt(child.text().get()).value_or(def);
}

void AddIntAttribute(pugi::xml_node node, const char *name, int32_t value)
{
    node.append_attribute(name).set_value(value);
}

void AddBoolAttribute(pugi::xml_node node, const char *name, bool value)
{
    node.append_attribute(name).set_value(value ? "-1" : "0");
}

bool AddIntChild(pugi::xml_node node, const char *name, int32_t value)
{
    // Any exception thrown while appending is turned into false, so callers see a single way of
    // failing.
    try {
        pugi::xml_node child = node.append_child(name);
        return child && child.text().set(value);
    } catch (...) {
        return false;
    }
}
