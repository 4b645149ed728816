// SPDX-License-Identifier: Apache-2.0
// Owns a main window on the real driver (the vendor library or libftdi1),
// opens the adapter with the given serial through the window's own "Open"
// action, sends for the given time and closes the window as an operator
// would. It measures nothing itself: run it under ../shared/tools/peerwire's
// fake libftdi1 (bench/compare-peers.sh does) so that the line is measured
// from outside the process.
// Usage: window_bench SERIAL SECONDS   (QT_QPA_PLATFORM=offscreen works)
#include "app/device_reports.h"
#include "app/main.h"
#include "device/D2XXUnit.h"
#include "device/system_driver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: window_bench SERIAL SECONDS\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    const QString serial = QString::fromLocal8Bit(argv[1]);
    const int seconds = std::max(1, std::atoi(argv[2]));
    QTemporaryDir home; // default settings, and the operator's own are left alone
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());

    std::string which;
    std::unique_ptr<FtdiDriver> driver = MakeSystemDriver(&which);
    if (!driver) {
        std::fprintf(stderr, "window_bench: no driver: %s\n", which.c_str());
        return 1;
    }
    SetActiveDriver(driver.get());
    InstallDeviceReportBoxes();
    int result = 0;
    {
        TfmMain window({});
        window.show();
        QApplication::processEvents();
        auto *list = window.findChild<QComboBox *>(QStringLiteral("edDongleList"));
        int found = -1;
        for (int i = 0; list && i < list->count() && found < 0; ++i)
            if (list->model()->index(i, 1).data().toString() == serial)
                found = i;
        if (found < 0) {
            std::fprintf(stderr, "window_bench: no adapter with serial %s listed\n", argv[1]);
            result = 1;
        } else {
            list->setCurrentIndex(found);
            window.findChild<QAction *>(QStringLiteral("actUSBPort"))->trigger();
            QTimer::singleShot(seconds * 1000, &window, &QWidget::close);
            result = QApplication::exec();
        }
    }
    SetActiveDriver(nullptr);
    return result;
}
