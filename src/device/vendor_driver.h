// SPDX-License-Identifier: Apache-2.0
// The driver seam over the FTDI vendor driver library, loaded at run time
// when it is installed: FTD2XX.DLL on Windows, libftd2xx.so on Linux,
// libftd2xx.dylib on macOS. Nothing of the vendor's is built in; each call
// goes straight to the library's function of the same name.
#pragma once

#include "device/ftdi_driver.h"

#include <memory>
#include <string>

// The library's file name on this platform.
extern const char *const VendorLibraryName;

// The driver over the library of that name (VendorLibraryName by default),
// or nullptr when the library or any of its eight calls is missing; whyNot
// then says which. On Windows a bare name is looked for only in the
// program's folder and the system folder, never in the current folder.
std::unique_ptr<FtdiDriver> LoadVendorDriver(const char *library = nullptr,
                                             std::string *whyNot = nullptr);
