#include "app/device_reports.h"

#include "app/message_boxes.h"
#include "device/D2XXUnit.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

// At most one box for failures of the output thread is showing or waiting;
// the failures reported meanwhile are counted and named in the next box.
std::atomic<bool> g_outputBoxPending{false};
std::atomic<int> g_reportsWhileUp{0};

void ShowDeviceError(const QString &text)
{
    PresentMessage(nullptr, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowOutputError(const QString &text)
{
    QString message = text;
    if (const int more = g_reportsWhileUp.exchange(0); more > 0)
        message +=
            QStringLiteral("\n\n") +
            QCoreApplication::translate(
                "DeviceReports", "(%n more output failure(s) while the last message was open.)",
                nullptr, more);
    ShowDeviceError(message);
    g_outputBoxPending = false;
}

} // namespace

void InstallDeviceReportBoxes()
{
    SetDeviceReportSink([](const std::string &text) {
        const QString message = QString::fromLocal8Bit(text);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() == app->thread()) {
            ShowDeviceError(message);
            return;
        }
        if (g_outputBoxPending.exchange(true)) {
            g_reportsWhileUp.fetch_add(1);
            return;
        }
        QMetaObject::invokeMethod(app, [message] { ShowOutputError(message); },
                                  Qt::QueuedConnection);
    });
}
