// SPDX-License-Identifier: Apache-2.0
#include "main_window_fixture.h"

#include "app/device_reports.h"
#include "core/global.h"
#include "device/D2XXUnit.h"

#include <QCoreApplication>

// Clears the shared state and device list text left by any earlier test. XDG_CONFIG_HOME is then
// pointed at the temporary folder so settings are read and written there. Message boxes are routed
// to a recorder that stores each message's icon, text, buttons, default button and whether its
// parent is the test's window, and returns the answer the test chose.
void MainWindowTest::SetUp()
{
    ResetSharedState();
    DeviceListText.clear();
    ASSERT_TRUE(configHome.isValid());
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    SetActiveDriver(&driver);
    InstallDeviceReportBoxes();
    SetMessagePresenter([this](QWidget *parent, QMessageBox::Icon icon, const QString &text,
                               QMessageBox::StandardButtons buttons,
                               QMessageBox::StandardButton defaultButton) {
        messages.push_back({icon, text, buttons, defaultButton, parent && parent == window.get()});
        return answer;
    });
}

// The window is destroyed first, then queued events are delivered while the test's message
// presenter and report sink are still in place. The hooks are removed and the driver is detached
// only after that.
void MainWindowTest::TearDown()
{
    window.reset();
    Pump(); // reports still queued for the user-interface thread
    SetMessagePresenter({});
    SetDeviceReportSink({});
    SetActiveDriver(nullptr);
}

// Events are processed once after show, so the window's posted start-up work has run before the
// test looks at it.
void MainWindowTest::Open(const QStringList &arguments)
{
    window = std::make_unique<TfmMain>(arguments);
    window->show();
    Pump();
}

// close runs the window's close handling before destruction, unlike a bare reset.
void MainWindowTest::Close()
{
    window->close();
    window.reset();
}

QString MainWindowTest::SettingsFolder() const
{
    // The settings path lies under the temporary config home set in SetUp.
    return configHome.path() + QStringLiteral("/Vestrand/Pelmar/");
}

void MainWindowTest::Pump()
{
    // Handles only the events already pending. It does not wait for later ones, so tests that need
    // more use QTest::qWaitFor.
    QCoreApplication::processEvents();
}
