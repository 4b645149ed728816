// SPDX-License-Identifier: Apache-2.0
// The sender's work without a window: list the adapters, or open one and
// send frames through the engine (frame timer, output thread, closing steps)
// until a duration has passed or a stop is requested.
#pragma once

#include "device/ftdi_driver.h"
#include "send/send_options.h"
#include "send/stop_request.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One adapter as the driver layer lists it.
struct ListedAdapter {
    uint32_t index = 0;
    bool readable = true; // false: its description or serial could not be read
    std::string description;
    std::string serial;
    uint8_t kind = itDMXOpen; // by the description
};

// Lists every adapter of the active driver, both kinds, in driver order.
// Failed queries go to the report sink. Main thread.
std::vector<ListedAdapter> ListAdapters();

// The listed adapter that --serial or --description names; nullopt with the
// operator's text in error when none does.
std::optional<ListedAdapter> FindAdapter(const std::vector<ListedAdapter> &adapters,
                                         const SendOptions &options, std::string &error);

struct SendIo {
    std::ostream &out;               // summary and listing
    std::ostream &err;               // errors and driver reports
    int inputFd = -1;                // where --stdin reads its lines
    std::string driverName = "none"; // the real driver library in use, or why none is
};

// Both make driver the active driver and route its reports to io.err for
// their duration, and return a SendExit status. A VirtualDriver lists its
// two virtual adapters; a run on one of them also reports the decoded wire.
int RunList(FtdiDriver *driver, const SendIo &io);
// Polls for Art-Net nodes and lists those that answer.
int RunListNodes(const SendOptions &options, const SendIo &io);
int RunSend(const SendOptions &options, FtdiDriver *driver, const StopRequest &stop,
            const SendIo &io);
