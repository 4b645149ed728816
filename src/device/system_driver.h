// SPDX-License-Identifier: Apache-2.0
// Picks the real driver once at start-up: the vendor driver library when it
// is installed, else libftdi1 where the program is built with it.
#pragma once

#include "device/ftdi_driver.h"

#include <memory>
#include <string>

// nullptr when neither is there. whichOut, when given, names the one picked
// ("vendor driver library" or "libftdi1"), or says why there is none.
std::unique_ptr<FtdiDriver> MakeSystemDriver(std::string *whichOut = nullptr);
