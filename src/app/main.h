// SPDX-License-Identifier: Apache-2.0
// The main window: tool bar, actions, the three control pages with the
// adapter group and the settings panel, and the order of start-up and
// shutdown. It offers the pages the services they ask for through their host
// interfaces. User-interface thread only; frames go out from the output
// session's own thread.
#pragma once

#include "app/debug_log.h"
#include "core/global.h"
#include "core/output_session.h"
#include "pages/network_group.h"
#include "pages/page_host.h"

#include <QMainWindow>
#include <QStringList>

#include <cstdint>

class AdapterGroup;
class OutputStatusBar;
class QTimer;
class ChaserPage;
class FaderPage;
class QAction;
class QActionGroup;
class QDialog;
class QTabWidget;
class QToolBar;
class QToolButton;
class RgbPage;
class SettingsPanel;
class TfmAbout;
class TfmUniverseData;
struct SettingsValues;

class TfmMain : public QMainWindow,
                private LevelPageHost,
                private ChaserHost,
                private SettingsPanelHost,
                private OutputControl,
                private NetworkOutputControl {
    Q_OBJECT

public:
    // arguments: the command-line parameters, the program's path excluded.
    explicit TfmMain(const QStringList &arguments, QWidget *parent = nullptr);
    ~TfmMain() override;

    void SetAboutWindow(TfmAbout *about) { fmAbout = about; }
    // Closes the window for a signal: nobody is asked any more (boxes that
    // are up are answered with their default), reports go to standard error
    // and the debug log, and the close runs in its usual order as soon as
    // the step that showed a box has finished.
    void CloseBySignal();
    TfmUniverseData *UniverseData() const { return fmUniverseData; }
    const OutputSession &Output() const { return Session; }
    TFormPos MainFormPos;
    TFormPos UniverseFormPos;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window.
    void BuildActions();
    void BuildToolBar();
    void BuildPages();

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void CloseWhenNoBoxIsUp();
    // Frame height minus inner height of a top-level window here.
    int FrameExtraHeight() const;
    void ParseCommandLine();
    void SetDefaultSettings();
    void LoadSettings();
    // False when the file could not be written (the operator was told).
    bool SaveSettings();
    SettingsValues CollectSettings() const;

    // Services the pages ask for.
    void RefreshUniverseView() override;
    void RefreshUniverseStatus() override;
    QMessageBox::StandardButton ConfirmDialog(const QString &message, QMessageBox::Icon kind,
                                              QMessageBox::StandardButtons buttons) override;
    void SettingsRestored() override;
    bool ChaserInFront() const override;
    void UpdateFaderPage() override;
    bool OutputOpen() const override;
    void OpenOutput(const AdapterRow &adapter) override { StartOutput(adapter); }
    void CloseOutput() override { ClosePort(); }
    void AdaptersListed(const std::vector<AdapterRow> &rows) override;
    void OpenNetworkOutput(const NetworkTarget &target) override;
    std::vector<ArtNetNode> PollNodes(const std::string &interfaceAddress,
                                      const std::string &destination) override;

    // Output and adapter.
    void ClosePort();
    void UpdatePortControls();
    void StartOutput(const AdapterRow &adapter);

    // What goes out, shown (output_view.cpp).
    void BuildOutputView();
    void RefreshOutputView();
    void MarkPageOnTheLine();
    void actBlackoutExecute();
    // A timestamped line in the debug log, with -debug only.
    void Note(const QString &text);
    void NoteOutputChanges();

    // The network output's window and Network.xml (network_view.cpp).
    void BuildNetworkView();
    void LoadNetworkSettings();
    void SaveNetworkSettings();

    // Tool bar and page control.
    void actUniverseDataExecute();
    void actAboutExecute();
    void PageControlChange();

    // State fields.
    QString SettingsPath;
    QString SettingsFileName;
    bool SettingsFileBroken = false; // kept aside before the next save
    bool Shown = false;
    bool Closed = false;

    QStringList Arguments;
    DebugLog DebugLogFile;
    OutputSession Session;
    TfmUniverseData *fmUniverseData = nullptr;
    TfmAbout *fmAbout = nullptr;

    // Tool bar and actions, named as their objectName where they have one.
    QToolBar *ToolBar = nullptr;
    QToolButton *btViewChannels = nullptr;
    QToolButton *btUSBPort = nullptr;
    QToolButton *btAbout = nullptr;
    QAction *actChaseRun = nullptr;
    QAction *actChaseReset = nullptr;
    QAction *actChasePause = nullptr;
    QAction *actChaseStepFwd = nullptr;
    QAction *actChaseStepBack = nullptr;
    QAction *actUSBPort = nullptr;
    QAction *actRescanPorts = nullptr;
    QAction *actAbout = nullptr;
    QAction *actUniverseData = nullptr;
    QAction *actDMXOpen = nullptr;
    QAction *actDMXPro = nullptr;
    QActionGroup *InterfaceGroup = nullptr;
    QAction *actBlackout = nullptr;
    QToolButton *btBlackout = nullptr;

    // The status bar and what it last showed.
    OutputStatusBar *StatusLine = nullptr;
    QTimer *StatusTimer = nullptr;
    int MarkedPage = -1;
    OutputState NotedState = OutputState::Closed;
    uint64_t NotedFailures = 0;
    uint64_t NotedReopens = 0;
    bool NotedStreak = false;
    bool NotedPriority = false;

    // The network output and the output options.
    QDialog *fmNetwork = nullptr;
    NetworkGroup *Network = nullptr;
    QAction *actNetwork = nullptr;
    QToolButton *btNetwork = nullptr;
    QAction *actReopenAfterUnplug = nullptr;
    QString NetworkFileName;
    bool NetworkFileBroken = false; // kept aside as .bak before the next save

    // The page control and what it holds.
    QTabWidget *PageControl = nullptr;
    RgbPage *tsRGB = nullptr;
    ChaserPage *tsChaser = nullptr;
    FaderPage *tsFaders = nullptr;
    AdapterGroup *Adapter = nullptr;
    SettingsPanel *Settings = nullptr;
};
