// SPDX-License-Identifier: Apache-2.0
// A driver that records every call with its arguments and the bytes written,
// answers from a scripted list of adapters, and fails on demand: scripted
// statuses for the next calls of one kind, or at random.
#pragma once

#include "device/ftdi_driver.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

struct RecordedCall {
    std::string name;           // driver call, e.g. "FT_Write"
    std::vector<uint64_t> args; // numeric arguments (index, flags, count, codes)
    std::string text;           // text argument of an open
    std::vector<uint8_t> bytes; // bytes of a write
    int64_t atNs = 0;
    bool operator==(const RecordedCall &) const = default;
};

struct FakeAdapter {
    std::string description;
    std::string serial;
    bool descriptionFails = false;
    bool serialFails = false;
    uint32_t location = 0;
};

class RecordingDriver : public FtdiDriver {
public:
    std::vector<FakeAdapter> adapters;
    // Next statuses for a named call, used up one per call.
    void FailNext(const std::string &call, FT_STATUS status, int times = 1);
    // Every write, break or close fails with this probability.
    void FailAtRandom(double probability, unsigned seed);
    std::vector<RecordedCall> Calls() const;
    std::vector<std::string> CallNames() const;
    void Clear();
    // Bytes of all writes since the last Clear, joined.
    std::vector<uint8_t> Written() const;
    bool open() const;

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

    // A write or break that reached a closed adapter.
    bool callAfterClose = false;

private:
    FT_STATUS Outcome(const std::string &call, bool randomFailure);
    void Record(RecordedCall call);

    mutable std::mutex mutex_;
    std::vector<RecordedCall> calls_;
    std::map<std::string, std::deque<FT_STATUS>> scripted_;
    double failProbability_ = 0;
    std::mt19937 random_;
    bool open_ = false;
    int handleTag_ = 0;
};
