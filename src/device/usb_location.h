// SPDX-License-Identifier: Apache-2.0
// Where an adapter sits on the USB tree, as one 32-bit location id: the bus
// number in the top byte, then one nibble per port from the root hub down
// (up to six levels, ports 1 to 15). Two adapters with the same serial, or
// none, are told apart by it; it stays the same when an adapter is pulled
// out and plugged back into the same port.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int MaxUsbLocationPorts = 6;

// 0 when the path cannot be written this way (a port above 15, or deeper
// than six levels): such an adapter is not told apart by its place.
uint32_t EncodeUsbLocation(uint8_t bus, const uint8_t *ports, int count);

// "1-1.3" for bus 1, port 1, port 3; a location of another form (the vendor
// library's own ids) as "0x" and its hex digits.
std::string UsbLocationText(uint32_t location);
