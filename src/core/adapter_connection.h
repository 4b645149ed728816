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
};

// True when the whole description reads "DMX USB PRO", ASCII letters
// compared without case, every other character exactly.
bool IsProDescription(std::string_view description);

// Lists the attached adapters of one kind (0 "DMX Open", 1 "DMX Pro"), in
// driver order. An adapter whose description or serial cannot be read is
// left out: its row would carry another adapter's text.
std::vector<AdapterRow> ScanAdapters(uint8_t kind);

// Opens by serial number, or by description when the serial is empty.
FT_STATUS OpenAdapter(const AdapterRow &row);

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
