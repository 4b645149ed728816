// SPDX-License-Identifier: Apache-2.0
// Single values of the settings document: the text conversions and the six
// helpers that read or add one value on an element. No shared state; any
// thread.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// Integer text as a hand-edited file may hold it: leading spaces, an optional
// sign, then decimal digits, or hexadecimal digits after "$", "x" or "0x"
// (either letter case). Nothing may follow the digits, a tab is not a blank,
// and the value must fit a signed 32-bit integer (otherwise no value). A sign
// may stand before a hexadecimal prefix and applies to its value: "-$1F" is
// -31, and "$FFFFFFFF" does not fit.
std::optional<int32_t> ParseXmlInt(std::string_view text);

// Boolean text: anything that reads as an integer above is true unless it is
// zero; otherwise "true" or "false" in any letter case; anything else (a blank
// around the word included) gives no value.
std::optional<bool> ParseXmlBool(std::string_view text);

// The first child element of node whose name equals name exactly, or an empty
// node.
pugi::xml_node FirstChildElement(const pugi::xml_node &node, const char *name);

// The attribute's value, or def when the attribute is missing or its text does
// not convert. The first attribute of that name counts.
int32_t ReadIntAttribute(const pugi::xml_node &node, const char *name, int32_t def);
bool ReadBoolAttribute(const pugi::xml_node &node, const char *name, bool def);
// The text of the first child element of that name, or def when there is no
// such child or its text does not convert.
int32_t ReadIntChild(const pugi::xml_node &node, const char *name, int32_t def);

// Append an attribute with the decimal value, or "-1" / "0" for a boolean.
void AddIntAttribute(pugi::xml_node node, const char *name, int32_t value);
void AddBoolAttribute(pugi::xml_node node, const char *name, bool value);
// Appends a child element whose text is the decimal value; false when that
// could not be done (no element to add to, or no memory).
bool AddIntChild(pugi::xml_node node, const char *name, int32_t value);
