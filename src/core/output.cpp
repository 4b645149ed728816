// SPDX-License-Identifier: Apache-2.0
#include "core/output.h"

#include "core/global.h"
#include "device/D2XXUnit.h"

#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A "DMX Pro" message is the start byte, the label, the length as low byte then high byte, the
// data, and the end byte.
constexpr uint8_t ProStart = 0x7E;
constexpr uint8_t ProEnd = 0xE7;
constexpr uint8_t ProSendLabel = 0x06;
constexpr uint8_t ProClosingLabel = 0x05;
constexpr int ProHeaderSize = 4;
// Break and mark are each held by sleeping at least this long. The times actually taken are
// measured around the driver calls.
constexpr auto BreakAndMarkSleep = std::chrono::milliseconds(1);

void PutProHeader(uint8_t label, int length)
{
    DeviceBuffer[0] = ProStart;
    DeviceBuffer[1] = label;
    DeviceBuffer[2] = static_cast<uint8_t>(length & 0xFF);
    DeviceBuffer[3] = static_cast<uint8_t>(length >> 8);
}

// Fills DeviceBuffer from slot 0, overwriting whatever was there. That is why SendProMessage
// writes its header out before taking the frame.
void TakeFrame()
{
    TakeLiveFrame(DeviceBuffer);
}

void WriteProEnd()
{
    DeviceBuffer[0] = ProEnd;
    WriteDeviceBuffer(1);
}

} // namespace

void TakeLiveFrame(uint8_t *dest)
{
    OutputFrame.CopyTo(dest);
    // Blackout zeroes the channels but keeps the start code in slot 0.
    if (Blackout.load(std::memory_order_relaxed))
        std::memset(dest + 1, 0, ChannelCount);
}

std::mutex &DeviceLock()
{
    // A function-local static, built on first use, so every caller shares the same lock.
    static std::mutex lock;
    return lock;
}

FrameTrace SendOpenFrame()
{
    FrameTrace trace;
    // Levels are taken before the break: the frame carries this moment.
    TakeFrame();
    const auto breakStart = Clock::now();
    SetDeviceBreakOn();
    std::this_thread::sleep_for(BreakAndMarkSleep);
    const auto markStart = Clock::now();
    SetDeviceBreakOff();
    std::this_thread::sleep_for(BreakAndMarkSleep);
    trace.slotCount = FrameLength();
    trace.dataStart = Clock::now();
    trace.breakTime = markStart - breakStart;
    trace.markTime = trace.dataStart - markStart;
    WriteDeviceBuffer(static_cast<uint32_t>(trace.slotCount));
    return trace;
}

FrameTrace SendProMessage()
{
    FrameTrace trace;
    const int length = FrameLength();
    // For example, a 10-slot frame is sent as 25 slots, with slots 10 to 24 zeroed after the frame
    // is taken.
    trace.slotCount = length < MinProFrameLength ? MinProFrameLength : length;
    PutProHeader(ProSendLabel, trace.slotCount);
    WriteDeviceBuffer(ProHeaderSize);
    TakeFrame();
    if (trace.slotCount > length) // the adapter drops frames below 24 channels
        std::memset(DeviceBuffer + length, 0, static_cast<size_t>(trace.slotCount - length));
    trace.dataStart = Clock::now();
    WriteDeviceBuffer(static_cast<uint32_t>(trace.slotCount));
    WriteProEnd();
    return trace;
}

void SendProClosingMessage()
{
    PutProHeader(ProClosingLabel, 0);
    WriteDeviceBuffer(ProHeaderSize);
    WriteProEnd();
}

FrameTrace SendFrame(uint8_t kind)
{
    switch (kind) {
    case itDMXOpen:
        return SendOpenFrame();
    case itDMXPro:
        return SendProMessage();
    default:
        return {};
    }
}
