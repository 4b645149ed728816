// SPDX-License-Identifier: Apache-2.0
// The widget-free steps of the adapter connection: which adapters a scan
// keeps, opening one, the line settings of the start, and the close. All of
// them run on one thread at a time (the user-interface thread in the
// program); the close keeps clear of a frame through DeviceLock().
#pragma once

#include "device/ftdi_driver.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AdapterRow {
    std::string description;
    std::string serial;
    // Set for an adapter whose serial is empty or shared by another attached
    // adapter: it is opened, and found again after an unplug, by its place
    // on the USB tree instead.
    bool byLocation = false;
    uint32_t location = 0;
};

// What the list shows in its serial column: the serial, or for an adapter
// told apart by its place, the port path ("1-1.3").
std::string IdentityText(const AdapterRow &row);
// The same adapter, as far as a list can tell.
bool SameAdapter(const AdapterRow &a, const AdapterRow &b);

// True when the whole description reads "DMX USB PRO", ASCII letters
// compared without case, every other character exactly.
bool IsProDescription(std::string_view description);

// Lists the attached adapters of one kind (0 "DMX Open", 1 "DMX Pro"), in
// driver order. An adapter whose description or serial cannot be read is
// left out: its row would carry another adapter's text. Reports go to the
// sink as usual.
std::vector<AdapterRow> ScanAdapters(uint8_t kind);

// Opens by location for a row told apart by its place, else by serial
// number, or by description when the serial is empty.
FT_STATUS OpenAdapter(const AdapterRow &row);
// The same, for a caller that holds DeviceLock() and handles the reports.
FT_STATUS OpenAdapterLocked(const AdapterRow &row);

// Stop-bits code of each kind: two stop bits for "DMX Open", the number 1
// for "DMX Pro".
uint8_t StopBitsFor(uint8_t kind);

// Line settings after a successful open; statuses are reported, not acted on.
void ConfigureLine(uint8_t stopBitsCode);

// Closing message for "DMX Pro", then the close. Takes DeviceLock() and
// hands its reports on only after releasing it.
void CloseAdapter(uint8_t kind);

// While output runs the process asks for a 1 ms system timer, so the 1 ms
// break and mark sleeps last about 1 ms on Windows too. Nested calls count.
void BeginOutputTiming();
void EndOutputTiming();

// The system's timer-resolution calls behind them: timeBeginPeriod and
// timeEndPeriod on Windows, nothing elsewhere. Tests put a recorder in.
class TimerResolution {
public:
    virtual ~TimerResolution() = default;
    virtual void Request(uint32_t periodMs) = 0;
    virtual void Release(uint32_t periodMs) = 0;
};
// nullptr: the system's calls. Not owned; set while no output runs.
void SetTimerResolution(TimerResolution *calls);
