// SPDX-License-Identifier: Apache-2.0
#include "app/device_reports.h"

#include "app/message_boxes.h"
#include "device/D2XXUnit.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

namespace {

// At most one box for failures of the output thread is showing or waiting;
// the failures reported meanwhile are counted and named in the next box.
std::atomic<bool> g_outputBoxPending{false};
// Counts failures swallowed while a box was pending. ShowOutputError reads this count and zeroes
// it.
std::atomic<int> g_reportsWhileUp{0};

void ShowDeviceError(const QString &text)
{
    PresentMessage(nullptr, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowOutputError(const QString &text)
{
    QString message = text;
    // exchange(0) reads and zeroes the count in one atomic step. %n picks the plural form for the
    // count, as in "(3 more output failures ...)".
    if (const int more = g_reportsWhileUp.exchange(0); more > 0)
        message +=
            QStringLiteral("\n\n") +
            QCoreApplication::translate(
                "DeviceReports", "(%n more output failure(s) while the last message was open.)",
                nullptr, more);
    ShowDeviceError(message);
    // Cleared only after the modal box returns. Until then, failures from other threads are
    // counted instead of queuing more boxes.
    g_outputBoxPending = false;
}

// The driver's fixed texts, as the driver layer ends its reports with them.
constexpr const char *DriverTexts[] = {
    QT_TRANSLATE_NOOP("DeviceReports", "Invalid handle..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Device not found..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Device not opened..."),
    QT_TRANSLATE_NOOP("DeviceReports", "General IO error..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Insufficient resources..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Invalid parameter..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Invalid baud rate..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Device not opened for erase..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Device not opened for write..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Failed to write..."),
    QT_TRANSLATE_NOOP("DeviceReports", "EEPROM read failed..."),
    QT_TRANSLATE_NOOP("DeviceReports", "EEPROM write failed..."),
    QT_TRANSLATE_NOOP("DeviceReports", "EEPROM erase failed..."),
    QT_TRANSLATE_NOOP("DeviceReports", "EEPROM not present..."),
    QT_TRANSLATE_NOOP("DeviceReports", "EEPROM not programmed..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Invalid arguments..."),
    QT_TRANSLATE_NOOP("DeviceReports", "Other error ..."),
};

} // namespace

QString DeviceReportText(const std::string &text)
{
    const QString report = QString::fromLocal8Bit(text);
    // The first fixed text the report ends with is replaced by its translation, and the label
    // before it is kept. "Open - Device not found..." keeps "Open - " and translates the rest.
    for (const char *fixed : DriverTexts) {
        // Matched in English, because QT_TRANSLATE_NOOP leaves the table's texts untranslated;
        // translate() is applied only to the text that matched.
        const QString english = QString::fromLatin1(fixed);
        if (report.endsWith(english))
            return report.chopped(english.size()) +
                   QCoreApplication::translate("DeviceReports", fixed);
    }
    // "<label> - Unknown error <status>..."
    static const QRegularExpression unknown(QStringLiteral("Unknown error (\\d+)\\.\\.\\.$"));
    // For "Write - Unknown error 42...", everything before the match is kept and 42 fills %1 of
    // the translated pattern.
    if (const QRegularExpressionMatch m = unknown.match(report); m.hasMatch())
        return report.left(m.capturedStart()) +
               QCoreApplication::translate("DeviceReports", "Unknown error %1...")
                   .arg(m.captured(1));
    // A report that matches neither form is shown as it came.
    return report;
}

void InstallDeviceReportBoxes()
{
    SetDeviceReportSink([](const std::string &text) {
        QCoreApplication *app = QCoreApplication::instance();
        // With no application object there is no event loop to show a box, so the report is
        // dropped.
        if (!app)
            return;
        // On the user-interface thread the box shows at once, and the reporting call waits until
        // the operator closes it.
        if (QThread::currentThread() == app->thread()) {
            ShowDeviceError(DeviceReportText(text));
            return;
        }
        // exchange(true) lets only one thread queue a box while none is pending. Every later
        // report just adds to the count.
        if (g_outputBoxPending.exchange(true)) {
            g_reportsWhileUp.fetch_add(1);
            return;
        }
        // Put in the operator's language where the translators live.
        QMetaObject::invokeMethod(
            app, [text] { ShowOutputError(DeviceReportText(text)); }, Qt::QueuedConnection);
    });
}
