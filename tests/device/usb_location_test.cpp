// SPDX-License-Identifier: Apache-2.0
#include "device/usb_location.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UsbLocation, PortPathsRoundTripAndOddIdsShowAsHex)
{
    struct Case {
        uint8_t bus;
        std::vector<uint8_t> ports;
        uint32_t location;
        const char *text;
    };
    const Case cases[] = {
        {1, {1}, 0x01100000, "1-1"},
        {1, {1, 3}, 0x01130000, "1-1.3"},
        {3, {2, 15, 1, 4, 4, 9}, 0x032F1449, "3-2.15.1.4.4.9"},
        {255, {7}, 0xFF700000, "255-7"},
        {1, {16}, 0, "0x0"},                  // a port above 15 has no nibble
        {1, {1, 1, 1, 1, 1, 1, 1}, 0, "0x0"}, // deeper than six
        {0, {1}, 0, "0x0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const uint32_t location =
            EncodeUsbLocation(c.bus, c.ports.data(), static_cast<int>(c.ports.size()));
        EXPECT_EQ(location, c.location);
        EXPECT_EQ(UsbLocationText(location), c.text);
    }
    EXPECT_EQ(UsbLocationText(0x00002141), "0x2141");    // a vendor library's own id
    EXPECT_EQ(UsbLocationText(0x01101000), "0x1101000"); // a gap in the path
}

} // namespace
