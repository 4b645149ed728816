// SPDX-License-Identifier: Apache-2.0
// Small helpers the engine, page and sender tests share.
#pragma once

#include "core/global.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// first, first + step, ... up to last.
inline std::vector<int> Series(int first, int step, int last)
{
    std::vector<int> channels;
    for (int c = first; c <= last; c += step)
        channels.push_back(c);
    return channels;
}

// The channels of 1..512 that hold this level, in order.
inline std::vector<int> ChannelsAt(const TPageBuffer &page, uint8_t level)
{
    std::vector<int> channels;
    for (int c = 1; c <= ChannelCount; ++c)
        if (page[c] == level)
            channels.push_back(c);
    return channels;
}

// Polls until pred holds; only a hung test waits the whole 10 s.
template <typename Pred> bool WaitUntil(Pred pred)
{
    using namespace std::chrono_literals;
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(1ms))
        if (pred())
            return true;
    return pred();
}
