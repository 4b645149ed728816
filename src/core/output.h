// SPDX-License-Identifier: Apache-2.0
// The frames of each adapter kind and the "DMX Pro" closing message, written
// through the driver layer from the live frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

// One lock keeps a frame in progress, the closing message and the close
// apart. Nobody waits for the operator while holding it.
std::mutex &DeviceLock();

// "DMX Pro" adapters take 24 to 512 data slots; shorter frames are padded
// with zero slots up to this length (start code included).
inline constexpr int MinProFrameLength = 25;

// What a frame did on its way out, for pacing and the output status.
struct FrameTrace {
    int slotCount = 0;                               // bytes sent, start code included
    std::chrono::steady_clock::time_point dataStart; // just before the data write
    std::chrono::steady_clock::duration breakTime{}; // "DMX Open" only
    std::chrono::steady_clock::duration markTime{};
};

// The live frame as it goes out, 513 slots: blacked out, or as it stands.
void TakeLiveFrame(uint8_t *dest);

// Frame bytes, written through the driver layer. Caller holds DeviceLock().
FrameTrace SendOpenFrame();
FrameTrace SendProMessage();
void SendProClosingMessage();
// Sends one frame of `kind` (nothing for an unknown kind).
FrameTrace SendFrame(uint8_t kind);
