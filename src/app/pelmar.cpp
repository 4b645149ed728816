// Entry point of the Pelmar window program.
#include "app/device_reports.h"
#include "app/main.h"
#include "device/D2XXUnit.h"
#include "device/system_driver.h"
#include "device/virtual_adapter.h"
#include "views/about.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr const char *Usage =
    "Usage: pelmar [--virtual-adapters] [-debug]\n"
    "\n"
    "  --virtual-adapters  also list two virtual adapters, \"Pelmar Virtual DMX Open\"\n"
    "                      and a \"DMX USB PRO\", so the program can be tried without\n"
    "                      hardware\n"
    "  -debug              keep the debug log (debug.log in the settings folder)\n"
    "  --help              show this text\n";

bool HasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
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
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    std::string which;
    std::unique_ptr<FtdiDriver> system = MakeSystemDriver(&which);
    std::unique_ptr<VirtualDriver> virtualAdapters;
    FtdiDriver *driver = system.get();
    if (arguments.contains(QStringLiteral("--virtual-adapters"))) {
        virtualAdapters = std::make_unique<VirtualDriver>(system.get());
        driver = virtualAdapters.get();
    }
    SetActiveDriver(driver);
    InstallDeviceReportBoxes();

    int result = 0;
    {
        TfmMain fmMain(arguments);
        fmMain.show();
        TfmAbout fmAbout(&fmMain);
        fmMain.SetAboutWindow(&fmAbout);
        result = QApplication::exec();
    }
    SetActiveDriver(nullptr);
    return result;
}
