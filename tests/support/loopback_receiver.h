// SPDX-License-Identifier: Apache-2.0
// A UDP receiver on a loopback address of its own, for tests of the network
// kinds: nothing is ever sent beyond loopback.
#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A receiver on a loopback address of its own, so nothing else on the
// machine shares its port.
class LoopbackReceiver {
public:
    LoopbackReceiver(const char *address, uint16_t port)
    {
        socket_.open(asio::ip::udp::v4());
        socket_.set_option(asio::socket_base::reuse_address(true));
        // Room for a few seconds of packets should the test stall.
        socket_.set_option(asio::socket_base::receive_buffer_size(1 << 20));
        socket_.bind(asio::ip::udp::endpoint(asio::ip::make_address_v4(address), port));
    }
    // The next packet; nullopt only when none comes in a generous while.
    std::optional<Bytes> Next()
    {
        Bytes buffer(2048);
        std::optional<Bytes> result;
        socket_.async_receive(asio::buffer(buffer), [&](const std::error_code &e, size_t n) {
            if (!e)
                result = Bytes(buffer.begin(), buffer.begin() + static_cast<long>(n));
        });
        context_.restart();
        context_.run_for(std::chrono::seconds(10));
        if (!result) {
            socket_.cancel();
            context_.restart();
            context_.run();
        }
        return result;
    }
    // Packets until the first that `keep` takes.
    template <typename Keep> std::optional<Bytes> NextWhere(Keep keep)
    {
        for (int i = 0; i < 1000; ++i) {
            auto packet = Next();
            if (!packet || keep(*packet))
                return packet;
        }
        return std::nullopt;
    }

private:
    asio::io_context context_;
    asio::ip::udp::socket socket_{context_};
};

inline bool IsSacnData(const Bytes &p)
{
    return p.size() >= 125 && p[21] == 0x04;
}
inline bool IsSacnDiscovery(const Bytes &p)
{
    return p.size() >= 120 && p[21] == 0x08;
}
