// SPDX-License-Identifier: Apache-2.0
// Shared state of the whole program: the live frame, the page buffers, the
// output settings and the flags of the output path. Everything exists once,
// starts at zero, and items that the output thread or the frame timer read are
// atomics, so the user-interface thread may change them at any moment.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr int ChannelCount = 512;
inline constexpr int FrameSlots = ChannelCount + 1; // start code + 512 levels

// Ranges the pages and the output thread rely on.
inline constexpr int MinChannel = 1;
inline constexpr int MaxChannel = 512;
inline constexpr int MinFrameDelay = 30;
inline constexpr int MaxFrameDelay = 2000;
inline constexpr int MinFaderStart = 1;
inline constexpr int MaxFaderStart = 501;
inline constexpr int FaderCount = 12;
inline constexpr int MaxDisplayFormat = 2;
inline constexpr int MaxChaseGrouping = 18;
// The chaser's track bars: intensity, and step time in units of
// ChaseDelayUnitMs.
inline constexpr int MinChaseIntensity = 0;
inline constexpr int MaxChaseIntensity = 255;
inline constexpr int ChaseDelayUnitMs = 10;
inline constexpr int MinChaseDelay = 2;
inline constexpr int MaxChaseDelay = 200;

// The live frame. Each slot is an atomic byte: the user-interface thread
// writes levels while the output thread copies the frame, and a frame may mix
// old and new levels, but each level is always whole.
class TLiveFrame {
public:
    uint8_t Get(int slot) const { return slots_[slot].load(std::memory_order_relaxed); }
    void Set(int slot, uint8_t value) { slots_[slot].store(value, std::memory_order_relaxed); }
    uint8_t StartCode() const { return Get(0); }
    void SetStartCode(uint8_t value) { Set(0, value); }
    // Copies all 513 slots; any thread.
    void CopyTo(uint8_t *dest) const
    {
        for (int i = 0; i < FrameSlots; ++i)
            dest[i] = Get(i);
    }
    // Copies channels 1..512 from a page buffer; slot 0 stays. UI thread.
    void CopyChannelsFrom(const uint8_t *page)
    {
        for (int i = 1; i < FrameSlots; ++i)
            Set(i, page[i]);
    }
    void Clear()
    {
        for (auto &s : slots_)
            s.store(0, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<uint8_t>, FrameSlots> slots_{};
};

// Page buffers: user-interface thread only. Slot 0 is never used.
using TPageBuffer = std::array<uint8_t, FrameSlots>;

enum TInterfaceType : uint8_t { itDMXOpen = 0, itDMXPro = 1, itSACN = 2, itArtNet = 3 };

// The kinds that send over the network instead of a USB adapter.
constexpr bool IsNetworkKind(uint8_t kind)
{
    return kind == itSACN || kind == itArtNet;
}

enum TChaserStatus : uint8_t { csPaused = 0, csRunning = 1 };

struct TFormPos {
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    bool Open = false;
};

inline TLiveFrame OutputFrame;
inline TPageBuffer RgbLevels{};
inline TPageBuffer ChaseLevels{};
inline TPageBuffer FaderLevels{};

inline std::atomic<uint8_t> InterfaceType{0};
inline std::atomic<bool> PortOpen{false};
inline std::atomic<int32_t> StartChannel{0};
inline std::atomic<int32_t> EndChannel{0};
inline std::atomic<int32_t> FrameDelay{0};
inline std::atomic<uint8_t> DisplayFormat{0};
inline std::atomic<int32_t> FaderStart{0};
inline std::atomic<bool> LimitLength{false};
inline std::atomic<uint8_t> ChaseGrouping{0};

inline std::atomic<bool> DebugMode{false};
// While set every frame carries level 0 on all 512 channels (the start code
// as set); the pages and the live frame keep their levels. Never saved.
inline std::atomic<bool> Blackout{false};

// Restores the output settings to their defaults; leaves levels, the chaser,
// the adapter kind and the window records alone. UI thread.
void ApplyDefaultSettings();

// Puts the levels of the page now in front (0 RGB, 1 Chaser, 2 Faders) on
// channels 1..512 of the live frame; the start code stays. UI thread.
void CopyPageToFrame(int pageIndex);

// Number of data bytes of the next frame, start code included.
int FrameLength();

// Everything back to its process-start state (zero); for tests.
void ResetSharedState();

// Brings a value into [lo, hi].
constexpr int ClampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
