// SPDX-License-Identifier: Apache-2.0
// Tells when FTDI adapters arrive on or leave the USB bus. libusb's hotplug
// notification serves where the system gives it; the virtual adapters tell
// of their own plugging. Where nothing notifies (no hotplug support, the
// vendor library), the caller lists again once a second instead.
#pragma once

#include <functional>
#include <memory>

class UsbWatch {
public:
    virtual ~UsbWatch();
    // True when arrivals and removals of real adapters are notified.
    virtual bool Hotplug() const = 0;
};

// `changed` runs on whichever thread saw the change (libusb's event thread,
// or the thread that plugged a virtual adapter) and must not block. It is
// never called once the watch is destroyed.
std::unique_ptr<UsbWatch> WatchUsbAdapters(std::function<void()> changed);

// Tells every watch that adapters came or went; any thread.
void NotifyAdaptersChanged();
