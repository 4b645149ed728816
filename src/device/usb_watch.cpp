// SPDX-License-Identifier: Apache-2.0
#include "device/usb_watch.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#ifdef PELMAR_HAVE_LIBFTDI
#include <libusb.h>
#endif

namespace {

// Every live watch; a change calls them all under the lock, so a watch being
// destroyed waits for a call in progress.
std::mutex g_watchesMutex;
// Holds pointers to each Registration's own callback member, so those objects must keep a fixed
// address while they are listed.
std::vector<std::function<void()> *> g_watches;

// Adds the callback to g_watches for as long as it lives. Removal takes the same lock that
// NotifyAdaptersChanged holds while calling, so the destructor returns only after any call in
// progress has finished.
class Registration {
public:
    explicit Registration(std::function<void()> changed) : changed_(std::move(changed))
    {
        std::lock_guard lock(g_watchesMutex);
        g_watches.push_back(&changed_);
    }
    ~Registration()
    {
        std::lock_guard lock(g_watchesMutex);
        g_watches.erase(std::remove(g_watches.begin(), g_watches.end(), &changed_),
                        g_watches.end());
    }
    // Copying is deleted because g_watches points into this object; a copy would be listed under
    // the original's address.
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    std::function<void()> changed_;
};

#ifdef PELMAR_HAVE_LIBFTDI
// The hotplug callback is registered for this vendor id only, with any product and any device
// class.
constexpr int FtdiVendor = 0x0403;

// libusb's hotplug notification, handled on a thread of its own.
class LibusbHotplug {
public:
    // Setting stop_ first lets the event thread leave its loop at its next wake-up. The thread
    // must be joined before libusb_exit, because it is still using context_ until then.
    ~LibusbHotplug()
    {
        stop_ = true;
        if (registered_)
            libusb_hotplug_deregister_callback(context_, callback_); // wakes the thread
        if (thread_.joinable())
            thread_.join();
        if (context_)
            libusb_exit(context_);
    }

    bool Start()
    {
        if (libusb_init(&context_) != 0) {
            context_ = nullptr;
            return false;
        }
        // When registration fails after libusb_init has succeeded, context_ stays set, so the
        // destructor still calls libusb_exit for it.
        if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) ||
            libusb_hotplug_register_callback(
                context_,
                static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                  LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                LIBUSB_HOTPLUG_NO_FLAGS, FtdiVendor, LIBUSB_HOTPLUG_MATCH_ANY,
                LIBUSB_HOTPLUG_MATCH_ANY, &LibusbHotplug::OnEvent, nullptr,
                &callback_) != LIBUSB_SUCCESS)
            return false;
        registered_ = true;
        // The loop waits at most 200 ms per turn, so stop_ is seen within that time even when no
        // event arrives.
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                timeval wait{0, 200'000};
                libusb_handle_events_timeout_completed(context_, &wait, nullptr);
            }
        });
        return true;
    }

private:
    // Each watch opens its own libusb context. An event seen by any of them therefore calls every
    // registered watch.
    static int LIBUSB_CALL OnEvent(libusb_context *, libusb_device *, libusb_hotplug_event, void *)
    {
        NotifyAdaptersChanged();
        return 0; // stay registered
    }

    libusb_context *context_ = nullptr;
    libusb_hotplug_callback_handle callback_{};
    bool registered_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
#else
class LibusbHotplug {
public:
    bool Start() { return false; }
};
#endif

class Watch final : public UsbWatch {
public:
    // registration_ is built before hotplug_ starts, so the first event can already reach this
    // watch.
    explicit Watch(std::function<void()> changed) : registration_(std::move(changed))
    {
        if (!hotplug_.Start())
            hotplugWorks_ = false;
    }
    bool Hotplug() const override { return hotplugWorks_; }

private:
    // Members are destroyed in reverse order of declaration. That stops the hotplug thread before
    // this callback leaves g_watches.
    Registration registration_;
    LibusbHotplug hotplug_; // ends before the registration
    bool hotplugWorks_ = true;
};

} // namespace

UsbWatch::~UsbWatch() = default;

std::unique_ptr<UsbWatch> WatchUsbAdapters(std::function<void()> changed)
{
    return std::make_unique<Watch>(std::move(changed));
}

// Callbacks run while the lock is held, so a callback that creates or destroys a watch would wait
// on this same lock.
void NotifyAdaptersChanged()
{
    std::lock_guard lock(g_watchesMutex);
    for (std::function<void()> *changed : g_watches)
        (*changed)();
}
