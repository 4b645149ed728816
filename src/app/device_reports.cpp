#include "app/device_reports.h"

#include "app/message_boxes.h"
#include "device/D2XXUnit.h"

#include <QCoreApplication>
#include <QThread>

namespace {
void ShowDeviceError(const QString &text)
{
    PresentMessage(nullptr, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}
} // namespace

void InstallDeviceReportBoxes()
{
    SetDeviceReportSink([](const std::string &text) {
        const QString message = QString::fromLocal8Bit(text);
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() == app->thread())
            ShowDeviceError(message);
        else
            QMetaObject::invokeMethod(app, [message] { ShowDeviceError(message); },
                                      Qt::QueuedConnection);
    });
}
