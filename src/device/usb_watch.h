// Tells when FTDI adapters arrive on or leave the USB bus, where the system
// can say so: libusb's hotplug notification, watched on a thread of its
// own. Where it cannot (no libusb, no hotplug support, the vendor library),
// the caller lists again once a second instead.
#pragma once

#include <functional>
#include <memory>

class UsbWatch {
public:
    virtual ~UsbWatch() = default;
};

// `changed` runs on the watch's own thread and must not block. nullptr when
// this system gives no notification.
std::unique_ptr<UsbWatch> WatchUsbAdapters(std::function<void()> changed);
