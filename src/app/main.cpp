#include "app/main.h"

#include "core/adapter_connection.h"
#include "core/output.h"
#include "core/settings_folder.h"
#include "device/D2XXUnit.h"
#include "pages/step_timer.h"
#include "views/about.h"
#include "views/universe_data.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

MessagePresenter g_presenter;

QString TitleFor(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning:
        return QStringLiteral("Warning");
    case QMessageBox::Critical:
        return QStringLiteral("Error");
    case QMessageBox::Information:
        return QStringLiteral("Information");
    case QMessageBox::Question:
        return QStringLiteral("Confirm");
    default:
        return QString();
    }
}

} // namespace

void SetMessagePresenter(MessagePresenter presenter) { g_presenter = std::move(presenter); }

QMessageBox::StandardButton PresentMessage(QWidget *parent, QMessageBox::Icon icon,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    if (g_presenter)
        return g_presenter(parent, icon, text, buttons, defaultButton);
    QMessageBox box(icon, TitleFor(icon), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (parent) {
        box.adjustSize();
        box.move(parent->frameGeometry().center() - box.rect().center());
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString BuildSettingsPath()
{
    const std::filesystem::path folder = SettingsFolderPath();
    if (folder.empty())
        return QString(); // no home at all: the current folder
#ifdef Q_OS_WIN
    const QString text = QString::fromStdWString(folder.native());
#else
    const QString text = QFile::decodeName(QByteArray::fromStdString(folder.native()));
#endif
    return QDir::cleanPath(text) + QStringLiteral("/");
}

// ---------------------------------------------------------------------------
// Construction

TfmMain::TfmMain(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), Arguments(arguments)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Pelmar Test Source"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    ChaseTimer = new StepTimer(this);
    ChaseTimer->setObjectName(QStringLiteral("ChaseTimer"));
    ChaseTimer->SetInterval(30);
    ChaseTimer->SetHandler([this] { actChaseStepFwdExecute(); });

    BuildActions();
    BuildToolBar();
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(BuildRgbPage(), QStringLiteral("RGB / Single"));
    PageControl->addTab(BuildChaserPage(), QStringLiteral("Chaser"));
    PageControl->addTab(BuildFadersPage(), QStringLiteral("Faders"));
    PageControl->widget(0)->setObjectName(QStringLiteral("tsRGB"));
    PageControl->widget(1)->setObjectName(QStringLiteral("tsChaser"));
    PageControl->widget(2)->setObjectName(QStringLiteral("tsFaders"));
    setCentralWidget(PageControl);
    setFixedSize(587, 292);
    ConnectControls();

    FormCreate();
}

TfmMain::~TfmMain()
{
    if (!Closed)
        FormClose(); // destroyed without a close: still end in order
    FormDestroy();
}

void TfmMain::BuildActions()
{
    auto make = [this](QAction *&action, const char *name, const QString &caption) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
    };
    make(actChaseRun, "actChaseRun", QStringLiteral("Run"));
    make(actChaseReset, "actChaseReset", QStringLiteral("Reset"));
    make(actChasePause, "actChasePause", QStringLiteral("Pause"));
    make(actChaseStepFwd, "actChaseStepFwd", QStringLiteral("Fwd"));
    make(actChaseStepBack, "actChaseStepBack", QStringLiteral("Back"));
    make(actUSBPort, "actUSBPort", QStringLiteral("Open"));
    make(actRescanPorts, "actRescanPorts", QStringLiteral("Rescan"));
    make(actAbout, "actAbout", QStringLiteral("About"));
    make(actUniverseData, "actUniverseData", QStringLiteral("Universe Data"));
    make(actDMXOpen, "actDMXOpen", QStringLiteral("DMX Open"));
    make(actDMXPro, "actDMXPro", QStringLiteral("DMX Pro"));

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
    ToolBar->setFixedHeight(30);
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
    btViewChannels->setText(QStringLiteral("View Channels"));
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
    button(AdvToolBarButton3, "AdvToolBarButton3", actAbout);
}

QGroupBox *TfmMain::BuildAdapterGroup(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("USB Adapter"), page);
    group->setObjectName(QStringLiteral("AdvGroupBox3"));
    group->setGeometry(259, 2, 213, 72);

    RadioButton1 = new QRadioButton(QStringLiteral("DMX Open"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(8, 18, 86, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("DMX Pro"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(96, 18, 80, 20);
    RadioButton1->setAutoExclusive(false);
    RadioButton2->setAutoExclusive(false);

    BitBtn2 = new QPushButton(actRescanPorts->icon(), QStringLiteral("Rescan"), group);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(130, 42, 78, 24);

    edDongleList = new QComboBox(group);
    edDongleList->setObjectName(QStringLiteral("edDongleList"));
    edDongleList->setGeometry(6, 42, 120, 24);
    DongleRows = new QStandardItemModel(0, 2, edDongleList);
    auto *view = new QTreeView(edDongleList);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    view->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #c0c0c0; "
                                       "border-bottom: 1px solid #c0c0c0; }"));
    edDongleList->setModel(DongleRows);
    edDongleList->setView(view);
    view->setColumnWidth(0, 150);
    view->setColumnWidth(1, 75);
    view->setMinimumWidth(150 + 75 + 4);
    edDongleList->setCurrentIndex(-1);
    return group;
}

void TfmMain::ConnectControls()
{
    connect(PageControl, &QTabWidget::currentChanged, this, &TfmMain::PageControlChange);
    connect(actUSBPort, &QAction::triggered, this, &TfmMain::actUSBPortExecute);
    connect(actRescanPorts, &QAction::triggered, this, &TfmMain::actRescanPortsExecute);
    connect(actAbout, &QAction::triggered, this, &TfmMain::actAboutExecute);
    connect(actUniverseData, &QAction::triggered, this, &TfmMain::actUniverseDataExecute);
    connect(actDMXOpen, &QAction::triggered, this, &TfmMain::actDMXOpenExecute);
    connect(actDMXPro, &QAction::triggered, this, &TfmMain::actDMXProExecute);
    connect(BitBtn2, &QPushButton::clicked, actRescanPorts, &QAction::trigger);
    connect(actRescanPorts, &QAction::enabledChanged, BitBtn2, &QWidget::setEnabled);

    // A radio button runs its action only when it becomes checked; the
    // action's check mark drives both buttons.
    auto bindRadio = [this](QRadioButton *radio, QAction *action) {
        connect(radio, &QRadioButton::toggled, this, [this, radio, action](bool on) {
            if (SyncingInterfaceRadios)
                return;
            if (!on) { // a radio button cannot be unchecked by a click
                SyncingInterfaceRadios = true;
                radio->setChecked(action->isChecked());
                SyncingInterfaceRadios = false;
                return;
            }
            action->trigger();
        });
        connect(action, &QAction::toggled, this, [this, radio](bool on) {
            SyncingInterfaceRadios = true;
            radio->setChecked(on);
            SyncingInterfaceRadios = false;
        });
    };
    bindRadio(RadioButton1, actDMXOpen);
    bindRadio(RadioButton2, actDMXPro);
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
    SetDefaultSettings();
    LoadSettings();
    {
        QSignalBlocker quiet(edChaseGrouping);
        edChaseGrouping->setCurrentIndex(ChaseGrouping);
    }
    move(MainFormPos.Left, MainFormPos.Top);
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
    ChaserStatus = csPaused;
    UpdateChaseActions();
    if (UniverseFormPos.Height > 0) {
        fmUniverseData->move(UniverseFormPos.Left, UniverseFormPos.Top);
        fmUniverseData->resize(fmUniverseData->width(),
                               std::max(UniverseFormPos.Height, fmUniverseData->minimumHeight()));
    } else {
        // Never placed before (a shown window is never 0 high): beside the
        // main window, at its designed height, rather than on top of it.
        fmUniverseData->move(frameGeometry().right() + 8, frameGeometry().top());
        fmUniverseData->resize(fmUniverseData->width(), TfmUniverseData::DesignHeight);
    }
    if (UniverseFormPos.Open) {
        actUniverseData->setChecked(true);
        fmUniverseData->show();
    }
    ShowSettings();
    UpdateFaderPage();
    ShowFaderStart(); // the start edit and values follow a FaderStart read from the file
    ChaseTimer->SetInterval(slChaseDelay->value() * 10);
    SelectInterface(itDMXOpen);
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
    ChaseTimer->SetEnabled(false);
    // No frame begins once this returns (a frame under way is finished), so
    // the closing message below never mixes with one.
    Session.StopFrames();
    MainFormPos.Top = y();
    MainFormPos.Left = x();
    UniverseFormPos.Top = fmUniverseData->y();
    UniverseFormPos.Left = fmUniverseData->x();
    UniverseFormPos.Height = fmUniverseData->height();
    UniverseFormPos.Open = fmUniverseData->isVisible();
    SaveSettings();
    ClosePort();
    fmUniverseData->hide();
}

void TfmMain::FormDestroy()
{
    delete fmUniverseData;
    fmUniverseData = nullptr;
}

void TfmMain::SetDefaultSettings() { ApplyDefaultSettings(); }

// ---------------------------------------------------------------------------
// Services

void TfmMain::RefreshUniverseView()
{
    if (fmUniverseData && fmUniverseData->isVisible())
        fmUniverseData->UpdateGrid();
}

QMessageBox::StandardButton TfmMain::ConfirmDialog(const QString &message,
                                                   QMessageBox::Icon kind,
                                                   QMessageBox::StandardButtons buttons)
{
    return PresentMessage(this, kind, message, buttons, QMessageBox::Yes);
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

void TfmMain::SelectInterface(uint8_t kind)
{
    ClosePort();
    InterfaceType = kind;
    actDMXOpen->setChecked(kind == itDMXOpen);
    actDMXPro->setChecked(kind == itDMXPro);
    UpdatePortControls();
    ScanDevices();
}

void TfmMain::ScanDevices()
{
    DongleRows->removeRows(0, DongleRows->rowCount());
    edDongleList->setCurrentIndex(-1);
    for (const AdapterRow &row : ScanAdapters(InterfaceType)) {
        QList<QStandardItem *> items{new QStandardItem(QString::fromLocal8Bit(row.description)),
                                     new QStandardItem(QString::fromLocal8Bit(row.serial))};
        DongleRows->appendRow(items);
    }
    if (DongleRows->rowCount() > 0)
        edDongleList->setCurrentIndex(0);
    actUSBPort->setEnabled(DongleRows->rowCount() > 0);
}

void TfmMain::actUSBPortExecute()
{
    if (PortOpen) {
        ClosePort();
        return;
    }
    const int row = edDongleList->currentIndex();
    if (row < 0)
        return; // nothing listed, nothing to open
    AdapterRow adapter{DongleRows->item(row, 0)->text().toLocal8Bit().toStdString(),
                       DongleRows->item(row, 1)->text().toLocal8Bit().toStdString()};
    StartOutput(adapter);
}

void TfmMain::StartOutput(const AdapterRow &adapter)
{
    if (Session.Open(adapter, InterfaceType) != ftd::Ok)
        return; // the driver layer has reported it
    UpdatePortControls();
    RefreshUniverseView();
}

void TfmMain::ClosePort()
{
    Session.Close();
    UpdatePortControls();
}

void TfmMain::UpdatePortControls()
{
    edDongleList->setEnabled(!PortOpen);
    actRescanPorts->setEnabled(!PortOpen);
    actUSBPort->setText(PortOpen ? QStringLiteral("Close") : QStringLiteral("Open"));
}
