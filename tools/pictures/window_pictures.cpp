// SPDX-License-Identifier: Apache-2.0
// Renders every window picture of docs/ offscreen, on a fresh settings
// folder. Usage: pelmar_pictures FOLDER
#include "app/device_reports.h"
#include "app/entry.h"
#include "app/main.h"
#include "app/message_boxes.h"
#include "app/translations.h"
#include "core/global.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "views/about.h"
#include "views/universe_data.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// A driver with nothing attached: the pages show an empty adapter list.
class NoAdapters final : public FtdiDriver {
public:
    FT_STATUS ListDevices(void *arg1, void *, uint32_t flags) override
    {
        if (!(flags & ftd::ListNumberOnly))
            return ftd::DeviceNotFound;
        *static_cast<uint32_t *>(arg1) = 0;
        return ftd::Ok;
    }
    FT_STATUS OpenEx(void *, uint32_t, FT_HANDLE *) override { return ftd::DeviceNotFound; }
    FT_STATUS Close(FT_HANDLE) override { return ftd::InvalidHandle; }
    FT_STATUS Write(FT_HANDLE, const void *, uint32_t, uint32_t *) override
    {
        return ftd::InvalidHandle;
    }
    FT_STATUS SetBaudRate(FT_HANDLE, uint32_t) override { return ftd::InvalidHandle; }
    FT_STATUS SetDataCharacteristics(FT_HANDLE, uint8_t, uint8_t, uint8_t) override
    {
        return ftd::InvalidHandle;
    }
    FT_STATUS SetBreakOn(FT_HANDLE) override { return ftd::InvalidHandle; }
    FT_STATUS SetBreakOff(FT_HANDLE) override { return ftd::InvalidHandle; }
};

QString g_folder;
bool g_ok = true;

void Save(const QPixmap &picture, const char *file)
{
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(file));
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED to write", qPrintable(path));
    g_ok = g_ok && saved;
}

// A settings folder of its own for one main window, which opens on the
// defaults and writes its settings there when it closes.
class FreshSettings {
public:
    FreshSettings() { qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit()); }

private:
    QTemporaryDir home_;
};

// Shows a window and waits until it is drawn.
void Show(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "pelmar_pictures: %s was never shown\n",
                     qPrintable(window->objectName()));
        g_ok = false;
    }
}

template <typename T> T *Child(QWidget &window, const char *name)
{
    T *child = window.findChild<T *>(QString::fromLatin1(name));
    if (!child) {
        std::fprintf(stderr, "pelmar_pictures: no control %s\n", name);
        std::exit(1);
    }
    return child;
}

// The three pages, with a start code, a colour, a chase step and a fader.
void PagePictures()
{
    FreshSettings settings;
    NoAdapters driver;
    SetActiveDriver(&driver);
    ResetSharedState();
    {
        TfmMain window({});
        Show(&window);
        Child<QSpinBox>(window, "edStartCode")->setValue(1);
        Child<QSlider>(window, "slGreen")->setValue(180);
        auto *pages = Child<QTabWidget>(window, "PageControl");
        Save(window.grab(), "page-rgb.png");
        pages->setCurrentIndex(1);
        Child<QAction>(window, "actChaseStepFwd")->trigger();
        Save(window.grab(), "page-chaser.png");
        pages->setCurrentIndex(2);
        Child<QSlider>(window, "slFader3")->setValue(200);
        Save(window.grab(), "page-faders.png");
        Child<QAction>(window, "actNetwork")->trigger();
        auto *network = Child<QWidget>(window, "fmNetwork");
        Show(network);
        Save(network->grab(), "network.png");
        window.close();
    }
    SetActiveDriver(nullptr);
}

// The channel data window with levels of every width, a non-zero start code
// and a short frame, so that both highlighted panels show; the about window.
void InformationWindowPictures()
{
    ResetSharedState();
    ApplyDefaultSettings();
    for (int channel = 1; channel <= ChannelCount; ++channel)
        OutputFrame.Set(channel, static_cast<uint8_t>((channel * 37) % 256));
    OutputFrame.Set(1, 255);
    LimitLength = true;
    EndChannel = 100;
    OutputFrame.SetStartCode(204);

    TfmUniverseData universe;
    Show(&universe);
    Save(universe.grab(), "channel-data.png");

    TfmAbout about;
    Show(&about);
    Save(about.grab(), "about.png");
    about.accept();
}

// The program sending a red level to its virtual "DMX Open" adapter, with
// the channel data window beside it, as on a desktop.
void RunningPicture()
{
    FreshSettings settings;
    VirtualDriver driver;
    SetActiveDriver(&driver);
    ResetSharedState();
    {
        TfmMain window({QStringLiteral("--virtual-adapters")});
        Show(&window);
        Child<QAction>(window, "actUSBPort")->trigger();
        Child<QAction>(window, "actUniverseData")->trigger();
        Child<QSlider>(window, "slRed")->setValue(15);
        TfmUniverseData *universe = window.UniverseData();
        if (!QTest::qWaitForWindowExposed(universe))
            g_ok = false;

        // The status bar's next refresh shows the output.
        if (!QTest::qWaitFor([&] { return Child<QLabel>(window, "stState")->text() != "Closed"; }))
            g_ok = false;
        // A desktop without window frames: both windows top-aligned, the
        // channel data window beside the main one (the offscreen screen is
        // too small to hold both where the program puts them).
        constexpr int Gap = 8;
        const QPoint beside(window.width() + Gap, 0);
        constexpr int Round = 10; // the picture keeps a size in whole tens
        const auto rounded = [](int n) { return (n + Round - 1) / Round * Round; };
        QPixmap desktop(rounded(std::max(window.width(), beside.x() + universe->width())),
                        rounded(std::max(window.height(), universe->height())));
        desktop.fill(Qt::black);
        QPainter painter(&desktop);
        painter.drawPixmap(QPoint(0, 0), window.grab());
        painter.drawPixmap(beside, universe->grab());
        painter.end();
        Save(desktop, "running.png");
        window.close();
    }
    SetActiveDriver(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("Usage: pelmar_pictures FOLDER [LANGUAGE]\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NameApplication();
    // A translator can see whether the captions fit: pelmar_pictures /tmp/de de
    if (argc == 3 && InstallTranslations(app, QLocale(QString::fromLocal8Bit(argv[2]))).isEmpty()) {
        std::fprintf(stderr, "pelmar_pictures: no translation for %s\n", argv[2]);
        return 1;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_folder)) {
        std::fprintf(stderr, "pelmar_pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    InstallDeviceReportBoxes();
    // No box waits for an operator here: a message is a fault of the run.
    SetMessagePresenter([](QWidget *, QMessageBox::Icon, const QString &text,
                           QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        std::fprintf(stderr, "pelmar_pictures: message box: %s\n", qPrintable(text));
        g_ok = false;
        return QMessageBox::Ok;
    });

    PagePictures();
    InformationWindowPictures();
    RunningPicture();
    return g_ok ? 0 : 1;
}
