// SPDX-License-Identifier: Apache-2.0
#include "app/main.h"

#include "app/keyboard_access.h"
#include "app/message_boxes.h"
#include "app/settings_folder.h"
#include "app/window_place.h"
#include "core/output_status.h"
#include "core/settings_folder.h"
#include "pages/adapter_group.h"
#include "pages/chaser_page.h"
#include "pages/controls.h"
#include "pages/fader_page.h"
#include "pages/rgb_page.h"
#include "pages/settings_panel.h"
#include "views/about.h"
#include "views/universe_data.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <pelmar_version.h>

#include <algorithm>
#include <string>

namespace {

// The window's fixed client area: the tool bar and the page control.
constexpr QSize ClientSize(587, 292);
constexpr int ToolBarHeight = 30;
// Room between the main window and a channel data window opened beside it.
constexpr int WindowGap = 8;

} // namespace

// ---------------------------------------------------------------------------
// Construction

TfmMain::TfmMain(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), Arguments(arguments)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(tr("Pelmar Test Source"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    BuildActions();
    BuildToolBar();
    BuildPages();
    BuildOutputView();
    BuildNetworkView();
    AddKeyboardAccess(this);
    ShrinkCaptionsToFit(PageControl);
    // The client area keeps its size; the window grows by the status bar.
    setFixedSize(ClientSize + QSize(0, statusBar()->sizeHint().height()));

    FormCreate();
}

TfmMain::~TfmMain()
{
    if (!Closed)
        FormClose(); // destroyed without a close: still end in order
    FormDestroy();
    SetUnattendedSink({});
}

void TfmMain::BuildActions()
{
    auto make = [this](QAction *&action, const char *name, const QString &caption) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
    };
    make(actChaseRun, "actChaseRun", tr("Run"));
    make(actChaseReset, "actChaseReset", tr("Reset"));
    make(actChasePause, "actChasePause", tr("Pause"));
    make(actChaseStepFwd, "actChaseStepFwd", tr("Fwd"));
    make(actChaseStepBack, "actChaseStepBack", tr("Back"));
    make(actUSBPort, "actUSBPort", tr("Open"));
    make(actRescanPorts, "actRescanPorts", tr("Rescan"));
    make(actAbout, "actAbout", tr("About"));
    make(actUniverseData, "actUniverseData", tr("Universe Data"));
    make(actDMXOpen, "actDMXOpen", tr("DMX Open"));
    make(actDMXPro, "actDMXPro", tr("DMX Pro"));

    QStyle *s = style();
    actChaseRun->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    actChaseReset->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    actChasePause->setIcon(s->standardIcon(QStyle::SP_MediaPause));
    actChaseStepFwd->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    actUSBPort->setIcon(s->standardIcon(QStyle::SP_DriveNetIcon));
    actRescanPorts->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    actAbout->setIcon(s->standardIcon(QStyle::SP_MessageBoxInformation));
    actUniverseData->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));

    actUniverseData->setCheckable(true);
    actDMXOpen->setCheckable(true);
    actDMXPro->setCheckable(true);
    InterfaceGroup = new QActionGroup(this);
    InterfaceGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    InterfaceGroup->addAction(actDMXOpen);
    InterfaceGroup->addAction(actDMXPro);
}

void TfmMain::BuildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setFixedHeight(ToolBarHeight);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar);
    auto button = [this](QToolButton *&b, const char *name, QAction *action) {
        b = new QToolButton(ToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        ToolBar->addWidget(b);
    };
    // Its own caption, not the action's: it only follows the check mark.
    btViewChannels = new QToolButton(ToolBar);
    btViewChannels->setObjectName(QStringLiteral("btViewChannels"));
    btViewChannels->setText(tr("View Channels"));
    btViewChannels->setIcon(actUniverseData->icon());
    btViewChannels->setCheckable(true);
    btViewChannels->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btViewChannels->setAutoRaise(true);
    ToolBar->addWidget(btViewChannels);
    connect(btViewChannels, &QToolButton::clicked, actUniverseData, [this] {
        btViewChannels->setChecked(actUniverseData->isChecked()); // the action decides
        actUniverseData->trigger();
    });
    connect(actUniverseData, &QAction::toggled, btViewChannels, &QToolButton::setChecked);
    button(btUSBPort, "btUSBPort", actUSBPort);
    button(btAbout, "AdvToolBarButton3", actAbout);
}

void TfmMain::BuildPages()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    tsRGB = new RgbPage(static_cast<LevelPageHost &>(*this));
    Adapter = new AdapterGroup(static_cast<OutputControl &>(*this),
                               {actUSBPort, actRescanPorts, actDMXOpen, actDMXPro}, tsRGB);
    Settings = new SettingsPanel(static_cast<SettingsPanelHost &>(*this), tsRGB);
    tsChaser =
        new ChaserPage(static_cast<ChaserHost &>(*this), {actChaseRun, actChaseReset, actChasePause,
                                                          actChaseStepFwd, actChaseStepBack});
    tsFaders = new FaderPage(static_cast<LevelPageHost &>(*this));
    PageControl->addTab(tsRGB, tr("RGB / Single"));
    PageControl->addTab(tsChaser, tr("Chaser"));
    PageControl->addTab(tsFaders, tr("Faders"));
    setCentralWidget(PageControl);

    connect(PageControl, &QTabWidget::currentChanged, this, &TfmMain::PageControlChange);
    connect(actAbout, &QAction::triggered, this, &TfmMain::actAboutExecute);
    connect(actUniverseData, &QAction::triggered, this, &TfmMain::actUniverseDataExecute);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TfmMain::ParseCommandLine()
{
    for (const QString &argument : Arguments)
        if (argument.contains(QStringLiteral("-debug"), Qt::CaseSensitive))
            DebugMode = true;
}

void TfmMain::FormCreate()
{
    ParseCommandLine();
    fmUniverseData = new TfmUniverseData(this);
    MainFormPos = TFormPos{};
    UniverseFormPos = TFormPos{};
    SettingsPath = BuildSettingsPath();
    {
        std::string ignored; // a failure shows later, when the settings are saved
        MakeSettingsFolder(SettingsFolderPath(), ignored);
    }
    SettingsFileName = SettingsPath + QStringLiteral("Settings.xml");
    DebugLogFile.SetFileName(SettingsPath + QStringLiteral("debug.log"));
    DebugLogFile.SetActive(DebugMode);
    SetUnattendedSink([this](const QString &text) { Note(QStringLiteral("not shown: ") + text); });
    Note(QStringLiteral("start-up: ") + QCoreApplication::applicationName() + QLatin1Char(' ') +
         QStringLiteral(PELMAR_FILE_VERSION) + QStringLiteral(", settings folder ") + SettingsPath);
    SetDefaultSettings();
    LoadSettings();
    LoadNetworkSettings();
    tsChaser->SelectGrouping();
    move(PlaceOnScreens(MainFormPos.Left, MainFormPos.Top, frameGeometry().size(),
                        AvailableScreenAreas()));
}

int TfmMain::FrameExtraHeight() const
{
    // The channel data window's own frame once it has one; until then the
    // main window's, which carries the same title bar and border.
    for (const QWidget *w :
         {static_cast<const QWidget *>(fmUniverseData), static_cast<const QWidget *>(this)})
        if (w && w->isVisible() && w->frameGeometry().height() > w->height())
            return w->frameGeometry().height() - w->height();
    return 0;
}

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TfmMain::FormShow()
{
    tsChaser->StartPaused();
    // The stored height is the frame's, as the stored corner is.
    const int extra = FrameExtraHeight();
    const QList<QRect> screens = AvailableScreenAreas();
    if (UniverseFormPos.Height > 0) {
        // No taller than the tallest screen: a window far taller than any
        // screen only costs memory for what nobody can see.
        int64_t tallest = fmUniverseData->maximumHeight();
        if (!screens.isEmpty()) {
            tallest = 0;
            for (const QRect &area : screens)
                tallest = std::max<int64_t>(tallest, area.height() - extra);
        }
        const int lowest = fmUniverseData->minimumHeight();
        const int inner = static_cast<int>(std::clamp<int64_t>(
            int64_t{UniverseFormPos.Height} - extra, lowest, std::max<int64_t>(lowest, tallest)));
        fmUniverseData->resize(fmUniverseData->width(), inner);
        fmUniverseData->move(PlaceOnScreens(UniverseFormPos.Left, UniverseFormPos.Top,
                                            QSize(fmUniverseData->width(), inner + extra),
                                            screens));
    } else {
        // Never placed before (a shown window is never 0 high): beside the
        // main window, at its designed height, rather than on top of it.
        fmUniverseData->resize(fmUniverseData->width(), TfmUniverseData::DesignHeight);
        fmUniverseData->move(PlaceOnScreens(
            frameGeometry().right() + WindowGap, frameGeometry().top(),
            QSize(fmUniverseData->width(), TfmUniverseData::DesignHeight + extra), screens));
    }
    if (UniverseFormPos.Open) {
        actUniverseData->setChecked(true);
        fmUniverseData->show();
    }
    Settings->ShowSettings();
    UpdateFaderPage();
    tsFaders->ShowFaderStart(); // the start edit and values follow a FaderStart read from the file
    tsChaser->SetChaseInterval();
    Adapter->SelectInterface(itDMXOpen);
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    if (!Closed)
        FormClose();
    event->accept();
}

void TfmMain::FormClose()
{
    Closed = true;
    Note(QStringLiteral("shutdown"));
    tsChaser->StopChaseTimer();
    StatusTimer->stop();
    // No frame begins once this returns (a frame under way is finished), so
    // the closing message below never mixes with one.
    Session.StopFrames();
    MainFormPos.Top = y();
    MainFormPos.Left = x();
    UniverseFormPos.Top = fmUniverseData->y();
    UniverseFormPos.Left = fmUniverseData->x();
    UniverseFormPos.Height = fmUniverseData->height() + FrameExtraHeight();
    UniverseFormPos.Open = fmUniverseData->isVisible();
    // Where Settings.xml could not be written, Network.xml beside it cannot
    // either: one box says so.
    if (SaveSettings())
        SaveNetworkSettings();
    ClosePort();
    fmUniverseData->hide();
}

void TfmMain::CloseBySignal()
{
    if (Closed)
        return;
    Note(QStringLiteral("closing on a signal"));
    AskOperator(false);
    CloseWhenNoBoxIsUp();
}

void TfmMain::CloseWhenNoBoxIsUp()
{
    // A box that was up returns to the step that showed it (an open then
    // marks itself done first); from inside its event loop, look again.
    if (MessagesUp() > 0) {
        QTimer::singleShot(1, this, &TfmMain::CloseWhenNoBoxIsUp);
        return;
    }
    // Another modal window (the about window) is closed first, so its
    // event loop returns before the program ends.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->close();
        QTimer::singleShot(1, this, &TfmMain::CloseWhenNoBoxIsUp);
        return;
    }
    if (!Closed)
        close();
}

void TfmMain::FormDestroy()
{
    delete fmUniverseData;
    fmUniverseData = nullptr;
}

void TfmMain::SetDefaultSettings()
{
    ApplyDefaultSettings();
}

// ---------------------------------------------------------------------------
// Services

void TfmMain::RefreshUniverseView()
{
    if (fmUniverseData && fmUniverseData->isVisible())
        fmUniverseData->UpdateGrid();
}

void TfmMain::RefreshUniverseStatus()
{
    if (fmUniverseData)
        fmUniverseData->UpdateStatusBar();
}

QMessageBox::StandardButton TfmMain::ConfirmDialog(const QString &message, QMessageBox::Icon kind,
                                                   QMessageBox::StandardButtons buttons)
{
    return PresentMessage(this, kind, message, buttons, QMessageBox::Yes);
}

void TfmMain::SettingsRestored()
{
    tsFaders->ShowFaderStart(); // the fader page follows the first fader channel back to 1
}

bool TfmMain::ChaserInFront() const
{
    return PageControl->currentWidget() == tsChaser;
}

void TfmMain::UpdateFaderPage()
{
    tsFaders->UpdateFaderPage();
}

void TfmMain::actUniverseDataExecute()
{
    fmUniverseData->setVisible(actUniverseData->isChecked());
}

void TfmMain::actAboutExecute()
{
    if (!fmAbout)
        fmAbout = new TfmAbout(this);
    fmAbout->exec();
}

void TfmMain::PageControlChange()
{
    CopyPageToFrame(PageControl->currentIndex());
    RefreshUniverseView();
}

// ---------------------------------------------------------------------------
// Output and adapter

bool TfmMain::OutputOpen() const
{
    return Session.IsOpen();
}

void TfmMain::StartOutput(const AdapterRow &adapter)
{
    if (Session.Open(adapter, InterfaceType) != ftd::Ok) {
        Note(QStringLiteral("open failed: ") + QString::fromLocal8Bit(adapter.description));
        return; // the driver layer has reported it
    }
    NotedState = OutputState::Sending;
    NotedFailures = NotedReopens = 0;
    NotedStreak = NotedPriority = false;
    Note(QStringLiteral("opened ") + QString::fromLocal8Bit(adapter.description) +
         QStringLiteral(" (") + QString::fromLocal8Bit(IdentityText(adapter)) +
         QStringLiteral("), ") + QString::fromLatin1(KindName(InterfaceType)));
    UpdatePortControls();
    RefreshUniverseView();
}

void TfmMain::ClosePort()
{
    if (Session.IsOpen()) {
        Session.Close();
        NoteOutputChanges(); // what happened since the last look
        Note(QStringLiteral("closed; ") + QString::number(Session.FramesSent()) +
             QStringLiteral(" frames sent, ") + QString::number(Session.FramesFailed()) +
             QStringLiteral(" failed"));
    }
    UpdatePortControls();
}

void TfmMain::UpdatePortControls()
{
    Adapter->UpdatePortControls();
    if (Network)
        Network->UpdateOutputControls();
}
