// SPDX-License-Identifier: Apache-2.0
// The machine's IPv4 interfaces with their addresses, and dotted-quad
// addresses as text. No sockets are opened here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Ipv4 = std::array<uint8_t, 4>;

struct NetworkInterface {
    std::string name;
    Ipv4 address{};
    Ipv4 netmask{};
    bool loopback = false;
    // The directed broadcast of its subnet (address | ~netmask).
    Ipv4 Broadcast() const;
    bool operator==(const NetworkInterface &) const = default;
};

// Every interface that is up and has an IPv4 address, in the system's order;
// empty when the system cannot say.
std::vector<NetworkInterface> ListIpv4Interfaces();

// "192.0.2.1"; nullopt for anything but four decimal numbers 0..255.
std::optional<Ipv4> ParseIpv4(std::string_view text);
std::string Ipv4Text(const Ipv4 &address);
// 224.0.0.0/4.
bool IsMulticast(const Ipv4 &address);
// This machine's name; empty when it has none.
std::string HostName();
