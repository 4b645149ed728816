// SPDX-License-Identifier: Apache-2.0
// Windows' socket headers go before anything that may bring windows.h, and
// in this order.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on
#endif

#include "core/network_interfaces.h"

#include <charconv>

#ifdef _WIN32
#include <vector>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>
#endif

#include <cstring>

namespace {

Ipv4 FromInAddr(const in_addr &a)
{
    Ipv4 out;
    // in_addr already holds the bytes in network order, so byte 0 is the first number of the
    // dotted quad and a plain copy is enough.
    std::memcpy(out.data(), &a, 4); // already in network order
    return out;
}

} // namespace

Ipv4 NetworkInterface::Broadcast() const
{
    Ipv4 out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(address[i] | ~netmask[i]);
    return out;
}

#ifdef _WIN32
std::vector<NetworkInterface> ListIpv4Interfaces()
{
    std::vector<NetworkInterface> list;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // When the buffer is too short, GetAdaptersAddresses writes the size it needs into size, so
    // the loop resizes and tries again, at most three times. If the buffer is still too short
    // after that, or any other error occurs, the list comes back empty.
    for (int tries = 0; tries < 3 && result == ERROR_BUFFER_OVERFLOW; ++tries) {
        buffer.resize(size);
        result = GetAdaptersAddresses(
            AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
            nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return list;
    for (auto *a = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()); a; a = a->Next) {
        // Adapters that are not up are skipped. Each IPv4 unicast address of an adapter that is up
        // becomes its own entry, so one adapter can give several entries.
        if (a->OperStatus != IfOperStatusUp)
            continue;
        for (auto *u = a->FirstUnicastAddress; u; u = u->Next) {
            if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != AF_INET)
                continue;
            NetworkInterface entry;
            entry.name = a->AdapterName;
            entry.address =
                FromInAddr(reinterpret_cast<const sockaddr_in *>(u->Address.lpSockaddr)->sin_addr);
            // The prefix length is capped at 32 and turned into a mask, so 24 gives 0xFFFFFF00,
            // which is 255.255.255.0. A length of 0 is handled on its own because shifting a
            // 32-bit value by 32 is undefined.
            const unsigned bits = u->OnLinkPrefixLength > 32 ? 32 : u->OnLinkPrefixLength;
            const uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
            entry.netmask = {static_cast<uint8_t>(mask >> 24), static_cast<uint8_t>(mask >> 16),
                             static_cast<uint8_t>(mask >> 8), static_cast<uint8_t>(mask)};
            // Only the software loopback adapter type is marked as loopback.
            entry.loopback = a->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
            list.push_back(std::move(entry));
        }
    }
    return list;
}
#else
std::vector<NetworkInterface> ListIpv4Interfaces()
{
    std::vector<NetworkInterface> list;
    ifaddrs *all = nullptr;
    // If getifaddrs fails, the list is empty. Otherwise the list it allocates is freed with
    // freeifaddrs before returning.
    if (getifaddrs(&all) != 0)
        return list;
    for (ifaddrs *i = all; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        NetworkInterface entry;
        entry.name = i->ifa_name;
        entry.address = FromInAddr(reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr);
        // An entry that reports no netmask keeps its default-initialised netmask.
        if (i->ifa_netmask)
            entry.netmask =
                FromInAddr(reinterpret_cast<const sockaddr_in *>(i->ifa_netmask)->sin_addr);
        entry.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(std::move(entry));
    }
    freeifaddrs(all);
    return list;
}
#endif

std::optional<Ipv4> ParseIpv4(std::string_view text)
{
    Ipv4 out;
    const char *p = text.data(), *end = text.data() + text.size();
    for (size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p == end || *p != '.')
                return std::nullopt;
            ++p;
        }
        // Before any digits are read, this rejects an empty part, a sign or other non-digit, and a
        // multi-digit part that starts with 0. So "0" passes, but "01" and "+1" fail.
        if (p == end || *p < '0' || *p > '9' ||
            (end - p > 1 && *p == '0' && p[1] >= '0' && p[1] <= '9'))
            return std::nullopt; // no sign, no leading zeros (they read as octal elsewhere)
        unsigned value = 0;
        // from_chars reads the whole digit run. An overflow, or any value above 255 such as "256",
        // makes the text invalid.
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || value > 255)
            return std::nullopt;
        out[i] = static_cast<uint8_t>(value);
        p = next;
    }
    if (p != end)
        return std::nullopt;
    return out;
}

std::string Ipv4Text(const Ipv4 &a)
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

bool IsMulticast(const Ipv4 &address)
{
    return (address[0] & 0xF0) == 0xE0;
}

std::string HostName()
{
    char host[256] = {};
#ifdef _WIN32
    DWORD size = sizeof host;
    if (!GetComputerNameA(host, &size))
        host[0] = 0;
#else
    // The buffer starts zero-filled and gethostname is given one byte less than its size, so the
    // last byte always stays 0 and a truncated name is still terminated. A failure gives an empty
    // string.
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = 0;
#endif
    return host;
}
