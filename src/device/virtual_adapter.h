// SPDX-License-Identifier: Apache-2.0
// In-process adapters for trying the program without hardware, for tests and
// for benchmarks. Each one decodes what it is given as it comes into the DMX
// frames that would be on the line, in bounded memory: running statistics,
// the last few frames, and the last few calls.
#pragma once

#include "device/ftdi_driver.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

enum class VirtualKind : uint8_t { Open, Pro };

// One frame as the line carried it.
struct DecodedFrame {
    uint64_t number = 0;          // 1 for the first frame since the adapter was created
    int64_t firstCallNs = 0;      // steady clock: break on (Open) or header write (Pro)
    int64_t breakNs = 0;          // Open only: break on to break off
    int64_t markAfterBreakNs = 0; // Open only: break off to data write
    uint16_t length = 0;          // data bytes, start code included
    std::array<uint8_t, 513> data{};
};

enum class VirtualCall : uint8_t {
    Open,
    Close,
    Write,
    BaudRate,
    DataCharacteristics,
    BreakOn,
    BreakOff
};

struct VirtualTraceEntry {
    VirtualCall call{};
    int64_t atNs = 0;
    uint32_t count = 0; // bytes for a write
};

struct VirtualStats {
    uint64_t frames = 0;
    uint64_t closingMessages = 0;
    uint64_t protocolErrors = 0; // bytes or calls that make no frame
    uint64_t opens = 0;
    uint64_t closes = 0;
    uint64_t writes = 0;
    int64_t minBreakNs = 0, maxBreakNs = 0;
    int64_t minMarkNs = 0, maxMarkNs = 0;
    uint32_t baudRate = 0;
    uint8_t wordLength = 0, stopBits = 0, parity = 0;
    bool open = false;
    bool writeAfterClose = false; // a call reached a closed adapter
    // Calls other than a close that reached a handle opened before the
    // adapter was pulled out.
    uint64_t callsToLostHandle = 0;
};

class VirtualAdapter {
public:
    static constexpr int KeptFrames = 16;
    static constexpr int KeptCalls = 256;

    VirtualAdapter(VirtualKind kind, std::string description, std::string serial,
                   uint32_t location = 0);

    VirtualKind Kind() const { return kind_; }
    const std::string &Description() const { return description_; }
    const std::string &Serial() const { return serial_; }
    // Its place on the USB tree (device/usb_location.h).
    uint32_t Location() const { return location_; }

    // Pulled out: it leaves the list, and every call to a handle opened
    // before fails as a real adapter's would, until that handle is closed.
    // Plugged back: listed again and ready for a new open. Any thread.
    void Unplug();
    void Plug();
    bool Plugged() const { return plugged_.load(); }

    // Driver calls; any thread.
    FT_STATUS Open();
    FT_STATUS Close();
    FT_STATUS Write(const void *buffer, uint32_t count, uint32_t *written);
    FT_STATUS SetBaudRate(uint32_t baud);
    FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity);
    FT_STATUS SetBreakOn();
    FT_STATUS SetBreakOff();

    // What was seen; any thread.
    VirtualStats Stats() const;
    // The n-th last frame (0 the latest); false when there is none.
    bool LastFrame(DecodedFrame &out, int back = 0) const;
    // The last calls, oldest first, at most KeptCalls.
    int LastCalls(VirtualTraceEntry *out, int max) const;
    // Waits until at least n frames in all have been decoded; false on timeout.
    bool WaitForFrames(uint64_t n, std::chrono::milliseconds timeout) const;
    // Called under the adapter's lock for every decoded frame; must not block.
    void SetFrameObserver(std::function<void(const DecodedFrame &)> observer);

private:
    void Trace(VirtualCall call, int64_t at, uint32_t count);
    void FinishFrame(uint16_t length);
    void FeedProByte(uint8_t byte, int64_t at);
    void FeedOpen(const uint8_t *bytes, uint32_t count, int64_t at);

    // False, with the status to answer, while the handle is usable; under mutex_.
    bool Lost(FT_STATUS &status);

    const VirtualKind kind_;
    const std::string description_;
    const std::string serial_;
    const uint32_t location_;
    std::atomic<bool> plugged_{true};
    bool stale_ = false; // the open handle predates an unplug

    mutable std::mutex mutex_;
    mutable std::condition_variable framesChanged_;
    VirtualStats stats_{};
    std::array<DecodedFrame, KeptFrames> frames_{};
    std::array<VirtualTraceEntry, KeptCalls> calls_{};
    uint64_t callCount_ = 0;
    std::function<void(const DecodedFrame &)> observer_;

    // Decoder state.
    DecodedFrame current_{};
    bool breakOn_ = false;
    int64_t breakOnAt_ = -1, breakOffAt_ = -1;
    enum class ProState : uint8_t {
        Start,
        Label,
        LenLo,
        LenHi,
        Data,
        End
    } proState_ = ProState::Start;
    uint8_t proLabel_ = 0;
    uint16_t proLength_ = 0, proFill_ = 0;
};

// Lists two virtual adapters, one of each kind (at USB ports 1-1 and 1-2),
// after the adapters of an optional real driver, and sends every call to
// whichever owns the handle. Tests may attach more (clones among them) and
// pull any of them out and plug it back.
class VirtualDriver final : public FtdiDriver {
public:
    static constexpr const char *OpenDescription = "Pelmar Virtual DMX Open";
    static constexpr const char *OpenSerial = "PLMV0001";
    static constexpr const char *ProDescription = "DMX USB PRO";
    static constexpr const char *ProSerial = "PLMV0002";

    explicit VirtualDriver(FtdiDriver *real = nullptr);

    VirtualAdapter &OpenAdapter() { return adapters_[0]; }
    VirtualAdapter &ProAdapter() { return adapters_[1]; }
    // Attaches one more at the next free port; before the driver is in use.
    VirtualAdapter &AddAdapter(VirtualKind kind, std::string description, std::string serial);
    // Pulls one of ours out or plugs it back, and tells the USB watches.
    void Unplug(VirtualAdapter &adapter);
    void Plug(VirtualAdapter &adapter);

    FT_STATUS ListDevices(void *arg1, void *arg2, uint32_t flags) override;
    FT_STATUS OpenEx(void *arg, uint32_t flags, FT_HANDLE *handle) override;
    FT_STATUS Close(FT_HANDLE handle) override;
    FT_STATUS Write(FT_HANDLE handle, const void *buffer, uint32_t count,
                    uint32_t *written) override;
    FT_STATUS SetBaudRate(FT_HANDLE handle, uint32_t baud) override;
    FT_STATUS SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits,
                                     uint8_t parity) override;
    FT_STATUS SetBreakOn(FT_HANDLE handle) override;
    FT_STATUS SetBreakOff(FT_HANDLE handle) override;

private:
    VirtualAdapter *Own(FT_HANDLE handle);
    // The index-th attached adapter of ours, or nullptr.
    VirtualAdapter *Listed(uint32_t index);
    uint32_t PluggedCount() const;
    uint32_t RealCount();

    FtdiDriver *real_;
    std::deque<VirtualAdapter> adapters_;
};

int64_t SteadyNowNs();
