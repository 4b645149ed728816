// SPDX-License-Identifier: Apache-2.0
#include "device/usb_location.h"

#include <cstdio>

// Packs the bus into bits 24 to 31 and port i into the nibble at bit 20 − 4·i. For example, bus 1
// with ports {1, 3} gives 0x01000000 | 0x00100000 | 0x00030000 = 0x01130000.
uint32_t EncodeUsbLocation(uint8_t bus, const uint8_t *ports, int count)
{
    if (bus == 0 || count <= 0 || count > MaxUsbLocationPorts)
        return 0;
    uint32_t location = static_cast<uint32_t>(bus) << 24;
    for (int i = 0; i < count; ++i) {
        if (ports[i] == 0 || ports[i] > 15)
            return 0;
        // Port 0 is rejected above, so a zero nibble can only mean the path ended there.
        location |= static_cast<uint32_t>(ports[i]) << (20 - 4 * i);
    }
    return location;
}

std::string UsbLocationText(uint32_t location)
{
    const uint32_t bus = location >> 24;
    std::string text = std::to_string(bus) + "-";
    bool ended = false;
    int ports = 0;
    for (int i = 0; i < MaxUsbLocationPorts; ++i) {
        const uint32_t port = (location >> (20 - 4 * i)) & 0xF;
        if (port == 0) {
            ended = true;
            continue;
        }
        // Once a zero nibble has ended the path, any later non-zero nibble means the id is not one
        // EncodeUsbLocation made. An example is 0x01103000: the text is dropped and the id is
        // shown as hex.
        if (ended) { // a gap: not one of ours
            ports = 0;
            break;
        }
        text += (ports++ ? "." : "") + std::to_string(port);
    }
    // Bus 0 or no ports at all means the id came from elsewhere. The buffer holds "0x", eight hex
    // digits and the terminator.
    if (bus == 0 || ports == 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", location);
        return hex;
    }
    return text;
}
