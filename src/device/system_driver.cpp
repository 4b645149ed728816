// SPDX-License-Identifier: Apache-2.0
#include "device/system_driver.h"

#include "device/vendor_driver.h"
#ifdef PELMAR_HAVE_LIBFTDI
#include "device/libftdi_driver.h"
#endif

// The vendor library is tried first; libftdi1 serves only when it fails to load, and only in
// builds that include it. whichOut may be null.
std::unique_ptr<FtdiDriver> MakeSystemDriver(std::string *whichOut)
{
    std::string whyNot;
    if (auto vendor = LoadVendorDriver(nullptr, &whyNot)) {
        if (whichOut)
            *whichOut = "vendor driver library";
        return vendor;
    }
#ifdef PELMAR_HAVE_LIBFTDI
    if (whichOut)
        *whichOut = "libftdi1";
    return std::make_unique<LibftdiDriver>();
#else
    // Only here does the reason the vendor library failed to load reach the caller.
    if (whichOut)
        *whichOut = "no driver (" + whyNot + ")";
    return nullptr;
#endif
}
