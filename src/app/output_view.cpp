// SPDX-License-Identifier: Apache-2.0
// The main window's view of what goes out: the status bar, the mark on the
// page whose levels are sent, blackout, and the debug log's lines of the
// output's life.
#include "app/main.h"

#include "pages/adapter_group.h"
#include "views/output_status_bar.h"

#include <QAction>
#include <QDateTime>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A small filled dot, drawn once: the mark of the page on the line.
QIcon OnTheLineIcon()
{
    static const QIcon icon = [] {
        QPixmap dot(10, 10);
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0xA0, 0x40));
        p.drawEllipse(1, 1, 8, 8);
        return QIcon(dot);
    }();
    return icon;
}

QString Qs(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

void TfmMain::BuildOutputView()
{
    actBlackout = new QAction(tr("Blackout"), this);
    actBlackout->setObjectName(QStringLiteral("actBlackout"));
    actBlackout->setCheckable(true);
    actBlackout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    actBlackout->setToolTip(tr("Blackout (Ctrl+B): every channel at 0 while on; "
                               "the pages keep their levels"));
    addAction(actBlackout);
    btBlackout = new QToolButton(ToolBar);
    btBlackout->setObjectName(QStringLiteral("btBlackout"));
    btBlackout->setDefaultAction(actBlackout);
    btBlackout->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btBlackout->setAutoRaise(true);
    ToolBar->addWidget(btBlackout);
    connect(actBlackout, &QAction::toggled, this, &TfmMain::actBlackoutExecute);

    StatusLine = new OutputStatusBar(this);
    setStatusBar(StatusLine);
    StatusTimer = new QTimer(this);
    StatusTimer->setInterval(OutputStatusBar::RefreshMs);
    connect(StatusTimer, &QTimer::timeout, this, &TfmMain::RefreshOutputView);
    StatusTimer->start();
}

void TfmMain::actBlackoutExecute()
{
    Blackout = actBlackout->isChecked();
    Note(Blackout ? QStringLiteral("blackout on") : QStringLiteral("blackout off"));
    RefreshOutputView();
}

void TfmMain::RefreshOutputView()
{
    // The guard rails of the kind on the line: a network output leaves the
    // USB kind chosen as it was.
    const uint8_t kind = Session.IsOpen() ? Session.Kind() : InterfaceType.load();
    StatusLine->Refresh(Session, Blackout, CurrentOutputSettings(kind));
    MarkPageOnTheLine();
    NoteOutputChanges();
}

void TfmMain::MarkPageOnTheLine()
{
    // Choosing a tab puts its page on the line; while output runs, its tab
    // says so.
    const int onTheLine = Session.IsOpen() ? PageControl->currentIndex() : -1;
    if (onTheLine == MarkedPage)
        return;
    for (int i = 0; i < PageControl->count(); ++i) {
        PageControl->setTabIcon(i, i == onTheLine ? OnTheLineIcon() : QIcon());
        PageControl->setTabToolTip(i, i == onTheLine ? tr("levels of this page are being sent")
                                                     : QString());
    }
    MarkedPage = onTheLine;
}

void TfmMain::Note(const QString &text)
{
    if (DebugMode)
        DebugLogFile.Add(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) +
                         QLatin1Char(' ') + text);
}

void TfmMain::AdaptersListed(const std::vector<AdapterRow> &rows)
{
    QString text = QStringLiteral("adapters listed (") +
                   QString::fromLatin1(KindName(InterfaceType)) + QStringLiteral("): ") +
                   QString::number(rows.size());
    for (const AdapterRow &row : rows)
        text += QStringLiteral("; ") + QString::fromLocal8Bit(row.description) +
                QStringLiteral(" (") + QString::fromLocal8Bit(IdentityText(row)) +
                QStringLiteral(")");
    Note(text);
}

void TfmMain::NoteOutputChanges()
{
    const OutputState state = Session.State();
    const uint64_t failures = Session.FramesFailed();
    const uint64_t reopens = Session.Reopens();
    if (state != OutputState::Closed && !NotedPriority) {
        const std::string priority = Session.PriorityText(); // set once the thread asked
        NotedPriority = !priority.empty();
        if (NotedPriority)
            Note(Qs(priority));
    }
    // A streak: failures grew since the last look, after a look at which they did not.
    if (failures > NotedFailures && !NotedStreak)
        Note(QStringLiteral("failure streak: ") + Qs(Session.LastFailureText()) +
             QStringLiteral(" (") + QString::number(failures) +
             QStringLiteral(" failed frames since the open)"));
    NotedStreak = failures > NotedFailures;
    if (state == OutputState::Lost && NotedState != OutputState::Lost)
        Note(Qs(StatusLine->Texts().state));
    if (reopens > NotedReopens)
        Note(QStringLiteral("adapter back and opened again (") + QString::number(reopens) +
             QStringLiteral(" time(s) since the open)"));
    NotedState = state;
    NotedFailures = failures;
    NotedReopens = reopens;
}
