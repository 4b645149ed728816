#include "device/usb_watch.h"

#ifdef PELMAR_HAVE_LIBFTDI

#include <libusb.h>

#include <atomic>
#include <thread>

namespace {

constexpr int FtdiVendor = 0x0403;

class LibusbWatch final : public UsbWatch {
public:
    explicit LibusbWatch(std::function<void()> changed) : changed_(std::move(changed)) {}

    bool Start()
    {
        if (libusb_init(&context_) != 0) {
            context_ = nullptr;
            return false;
        }
        if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) ||
            libusb_hotplug_register_callback(
                context_,
                static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                  LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                LIBUSB_HOTPLUG_NO_FLAGS, FtdiVendor, LIBUSB_HOTPLUG_MATCH_ANY,
                LIBUSB_HOTPLUG_MATCH_ANY, &LibusbWatch::OnEvent, this,
                &callback_) != LIBUSB_SUCCESS)
            return false;
        registered_ = true;
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                timeval wait{0, 200'000};
                libusb_handle_events_timeout_completed(context_, &wait, nullptr);
            }
        });
        return true;
    }

    ~LibusbWatch() override
    {
        stop_ = true;
        if (registered_)
            libusb_hotplug_deregister_callback(context_, callback_); // wakes the thread
        if (thread_.joinable())
            thread_.join();
        if (context_)
            libusb_exit(context_);
    }

private:
    static int LIBUSB_CALL OnEvent(libusb_context *, libusb_device *, libusb_hotplug_event,
                                   void *self)
    {
        static_cast<LibusbWatch *>(self)->changed_();
        return 0; // stay registered
    }

    std::function<void()> changed_;
    libusb_context *context_ = nullptr;
    libusb_hotplug_callback_handle callback_{};
    bool registered_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

std::unique_ptr<UsbWatch> WatchUsbAdapters(std::function<void()> changed)
{
    auto watch = std::make_unique<LibusbWatch>(std::move(changed));
    if (!watch->Start())
        return nullptr;
    return watch;
}

#else

std::unique_ptr<UsbWatch> WatchUsbAdapters(std::function<void()>) { return nullptr; }

#endif
