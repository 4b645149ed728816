// SPDX-License-Identifier: Apache-2.0
#include "app/entry.h"

#include "app/command_line.h"
#include "app/device_reports.h"
#include "app/main.h"
#include "app/translations.h"
#include "device/D2XXUnit.h"
#include "device/system_driver.h"
#include "device/virtual_adapter.h"
#include "views/about.h"

#include <pelmar_version.h>

#include <QApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Printed by --help and -h. The switches listed are the ones UnknownParameters treats as known,
// apart from "-debug", which it matches anywhere.
constexpr const char *Usage =
    "Usage: pelmar [--virtual-adapters] [-debug]\n"
    "\n"
    "  --virtual-adapters  also list two virtual adapters, \"Pelmar Virtual DMX Open\"\n"
    "                      and a \"DMX USB PRO\", so the program can be tried without\n"
    "                      hardware\n"
    "  -debug              add notes to the debug log (debug.log in the settings\n"
    "                      folder, written at the end of every run)\n"
    "  --version           print the version\n"
    "  --help              show this text\n"
    "Other parameters are ignored with a warning.\n";

// Checked before QApplication is built, so the program can exit with a readable message. Any one
// of these variables counts as a display.
bool HasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("QT_QPA_PLATFORM");
#else
    // Other platforms are taken to always have a display.
    return true;
#endif
}

#ifdef Q_OS_UNIX
// A connected socket pair: the signal handler writes to end 1, and the notifier watches end 0.
int g_signalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    // The handler only calls write(), which is async-signal-safe. The byte wakes the event loop,
    // which does the real closing.
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the main window in its usual order, so the
// settings are saved and the adapter is closed, without asking anyone.
void CloseOnTerminate(TfmMain *window)
{
    // If the pair cannot be made, no handler is installed, and SIGTERM and SIGINT keep their
    // default action of ending the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        std::perror("pelmar: cannot watch for SIGTERM");
        return;
    }
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &byte, 1);
        // Disabled after the first byte, so CloseBySignal runs only once even if more bytes
        // arrive.
        notifier->setEnabled(false);
        window->CloseBySignal();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART | SA_RESETHAND; // a second signal ends at once
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#else
// Without Unix signals there is nothing to watch.
void CloseOnTerminate(TfmMain *) {}
#endif

} // namespace

void NameApplication()
{
    // The name, not a display name, which Qt would append to every caption.
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pelmar"));
}

int RunPelmar(int argc, char *argv[])
{
    // Scanned before QApplication exists, so --help and --version work without a display.
    // Whichever comes first wins.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::fputs("pelmar (" PELMAR_PRODUCT_NAME ") " PELMAR_FILE_VERSION "\n", stdout);
            return 0;
        }
    }
    if (!HasDisplay()) {
        std::fputs("pelmar: no display found (DISPLAY is not set). Run it on a desktop, or "
                   "under a virtual display: xvfb-run -a pelmar --virtual-adapters\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    NameApplication();
    InstallTranslations(app, QLocale::system());
    QStringList arguments = QApplication::arguments();
    // Removes the program's own path. QApplication has already taken its own switches out of the
    // list.
    arguments.removeFirst();
    // The window starts all the same: "-debug" may stand inside any parameter.
    for (const QString &unknown : UnknownParameters(arguments))
        std::fprintf(stderr, "%s\n", qPrintable(UnknownParameterWarning(unknown)));

    std::string which;
    std::unique_ptr<FtdiDriver> system = MakeSystemDriver(&which);
    std::unique_ptr<VirtualDriver> virtualAdapters;
    FtdiDriver *driver = system.get();
    // The virtual driver is built over the system driver. Being declared later, virtualAdapters is
    // destroyed first, so the system driver outlives it.
    if (arguments.contains(QStringLiteral("--virtual-adapters"))) {
        virtualAdapters = std::make_unique<VirtualDriver>(system.get());
        driver = virtualAdapters.get();
    }
    // Set before the window exists and cleared only after it is destroyed.
    SetActiveDriver(driver);
    InstallDeviceReportBoxes();

    int result = 0;
    {
        // The block ensures that fmAbout, then fmMain, are destroyed before the active driver is
        // cleared. Both are destroyed in reverse order of declaration.
        TfmMain fmMain(arguments);
        fmMain.show();
        // Called after show(), with the window as the notifier's parent, so the notifier lives
        // exactly as long as the window.
        CloseOnTerminate(&fmMain);
        TfmAbout fmAbout(&fmMain);
        fmMain.SetAboutWindow(&fmAbout);
        result = QApplication::exec();
    }
    // Cleared before the unique_ptrs free the drivers on return.
    SetActiveDriver(nullptr);
    return result;
}
