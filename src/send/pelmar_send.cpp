// SPDX-License-Identifier: Apache-2.0
// pelmar-send: drives one adapter from the command line through the same
// engine and driver layer as the Pelmar window.
#include "device/virtual_adapter.h"
#include "send/send_options.h"
#include "send/sender.h"
#include "send/stop_request.h"

#include <pelmar_version.h>

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#if __has_include("device/system_driver.h")
#include "device/system_driver.h"
#define PELMAR_SEND_HAS_SYSTEM_DRIVER 1
#endif

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A standard descriptor the caller closed is opened on /dev/null, so no
// descriptor the sender makes takes its number: a closed standard input
// then reads as the end of input, and a closed output swallows its text.
void FillClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) { // only when a lower one failed to open
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}
} // namespace
#endif

int main(int argc, char **argv)
{
#ifndef _WIN32
    FillClosedStandardDescriptors();
#endif
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedArguments parsed = ParseArguments(args);
    if (!parsed.error.empty()) {
        std::cerr << "pelmar-send: " << parsed.error << std::endl;
        return seUsage;
    }
    const SendOptions &options = parsed.options;
    if (options.mode == SendMode::Help) {
        std::cout << UsageText();
        return seOk;
    }
    if (options.mode == SendMode::Version) {
        std::cout << "pelmar-send (" PELMAR_PRODUCT_NAME ") " PELMAR_FILE_VERSION "\n";
        return seOk;
    }

    SendIo io{std::cout, std::cerr, 0}; // standard input's descriptor
    if (options.mode == SendMode::ListNodes)
        return RunListNodes(options, io);
    std::unique_ptr<FtdiDriver> real;
#ifdef PELMAR_SEND_HAS_SYSTEM_DRIVER
    std::string which;
    real = MakeSystemDriver(&which);
    if (!which.empty())
        io.driverName = which; // without a driver: "no driver (why)"
#endif
    std::unique_ptr<VirtualDriver> withVirtual;
    FtdiDriver *driver = real.get();
    if (options.virtualAdapters) {
        withVirtual = std::make_unique<VirtualDriver>(real.get());
        driver = withVirtual.get();
    }

    if (options.mode == SendMode::List)
        return RunList(driver, io);

    StopRequest stop;
    StopSignals signals(stop);
    if (!signals.Installed()) {
#ifdef _WIN32
        std::cerr << "pelmar-send: cannot handle Ctrl+C and the console's close" << std::endl;
#else
        std::cerr << "pelmar-send: cannot handle the stop signals" << std::endl;
#endif
        return seSystem;
    }
    return RunSend(options, driver, stop, io);
}
