// The main window: tool bar, the three control pages, the adapter group and
// the settings panel, the order of start-up and shutdown. User-interface
// thread only; frames go out from the output session's own thread.
#pragma once

#include "app/debug_log.h"
#include "core/global.h"
#include "core/output_session.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QToolButton;
class QStandardItemModel;
class TfmUniverseData;
class TfmAbout;
class StepTimer;
struct SettingsValues;

// How the window asks the operator: a modal box, answered by the operator,
// or by a test that installs its own.
using MessagePresenter =
    std::function<QMessageBox::StandardButton(QWidget *parent, QMessageBox::Icon icon,
                                              const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)>;
void SetMessagePresenter(MessagePresenter presenter);
// The modal box itself, centred on the parent when there is one.
QMessageBox::StandardButton PresentMessage(QWidget *parent, QMessageBox::Icon icon,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);

// The per-user folder that holds the settings and the debug log, ending in
// a separator; built from the version information's company and product.
QString BuildSettingsPath();

class TfmMain : public QMainWindow {
    Q_OBJECT

public:
    // arguments: the command-line parameters, the program's path excluded.
    explicit TfmMain(const QStringList &arguments, QWidget *parent = nullptr);
    ~TfmMain() override;

    void SetAboutWindow(TfmAbout *about) { fmAbout = about; }
    TfmUniverseData *UniverseData() const { return fmUniverseData; }
    const QString &SettingsFolder() const { return SettingsPath; }
    const OutputSession &Output() const { return Session; }
    bool ChaseTimerEnabled() const;
    int ChaseTimerInterval() const;
    int ChaseChannel() const { return Channel; }
    TChaserStatus ChaseStatus() const { return ChaserStatus; }
    TFormPos MainFormPos;
    TFormPos UniverseFormPos;

    // Services the pages use.
    void RefreshUniverseView();
    QMessageBox::StandardButton ConfirmDialog(const QString &message, QMessageBox::Icon kind,
                                              QMessageBox::StandardButtons buttons);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window.
    void BuildToolBar();
    void BuildActions();
    QWidget *BuildRgbPage();
    QWidget *BuildChaserPage();
    QWidget *BuildFadersPage();
    QGroupBox *BuildAdapterGroup(QWidget *page);
    void BuildSettingsPanel(QWidget *page);
    void ConnectControls();

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void ParseCommandLine();
    void SetDefaultSettings();
    void LoadSettings();
    void SaveSettings();
    SettingsValues CollectSettings() const;

    // Output and adapter.
    void SelectInterface(uint8_t kind);
    void ScanDevices();
    void ClosePort();
    void UpdatePortControls();
    void StartOutput(const AdapterRow &adapter);
    void actUSBPortExecute();
    void actDMXOpenExecute() { SelectInterface(itDMXOpen); }
    void actDMXProExecute() { SelectInterface(itDMXPro); }
    void actRescanPortsExecute() { ScanDevices(); }
    void actUniverseDataExecute();
    void actAboutExecute();
    void PageControlChange();

    // Output settings panel.
    void SettingChanged();
    void edStartChannelChange();
    void edEndChannelChange();
    void btLoadDefaultsClick();
    void ShowSettings();
    void ColourStartCode();

    // RGB and single intensity.
    struct ColourPair {
        QSpinBox *edit = nullptr;
        QSlider *slider = nullptr;
        QPushButton *toggle = nullptr;
        bool *guard = nullptr;
        int offset = 0; // first channel = StartChannel + offset
    };
    void ColourSliderChange(ColourPair &pair);
    void ColourEditChange(ColourPair &pair);
    void ToggleEdit(QSpinBox *edit);
    void slRedChange() { ColourSliderChange(Red); }
    void slGreenChange() { ColourSliderChange(Green); }
    void slBlueChange() { ColourSliderChange(Blue); }
    void edRedChange() { ColourEditChange(Red); }
    void edGreenChange() { ColourEditChange(Green); }
    void edBlueChange() { ColourEditChange(Blue); }
    void slIntensityChange();
    void edIntensityChange();
    void btToggleRedClick();
    void btToggleGreenClick();
    void btToggleBlueClick();
    void btToggleIntensityClick();

    // Chaser.
    void UpdateChase();
    void UpdateChaseActions();
    void SetChaseInterval();
    void actChaseRunExecute();
    void actChasePauseExecute();
    void actChaseResetExecute();
    void actChaseStepFwdExecute();
    void actChaseStepBackExecute();
    void edChaseGroupingChange();
    void slChaseIntensityChange();
    void edChaseIntensityChange();
    void slChaseDelayChange();
    void edChaseDelayChange();

    // Faders.
    void edFaderChange(int tag);
    void slFaderChange(int tag);
    void btToggleClick(int tag);
    void btAllFadersOnClick() { SetAllFaders(255); }
    void btAllFadersOffClick() { SetAllFaders(0); }
    void SetAllFaders(uint8_t level);
    void edFaderStartChange();
    void UpdateFaderLabels();
    void UpdateFaderValues();
    void UpdateFaderPage();
    void ShowFaderStart();

    // State fields.
    QString SettingsPath;
    QString SettingsFileName;
    int Channel = 0;
    bool AdjustingChaseRate = false;
    bool AdjustingChaseIntensity = false;
    bool AdjustingRed = false;
    bool AdjustingGreen = false;
    bool AdjustingBlue = false;
    bool AdjustingIntensity = false;
    bool AdjustingFaderEdit = false;
    bool AdjustingFaderSlider = false;
    TChaserStatus ChaserStatus = csPaused;
    bool Loading = false;
    bool SettingsFileBroken = false; // kept aside before the next save
    bool Shown = false;
    bool Closed = false;

    QStringList Arguments;
    DebugLog DebugLogFile;
    StepTimer *ChaseTimer = nullptr;
    OutputSession Session;
    TfmUniverseData *fmUniverseData = nullptr;
    TfmAbout *fmAbout = nullptr;

    // Controls, named as their objectName.
    QToolBar *ToolBar = nullptr;
    QToolButton *btViewChannels = nullptr;
    QToolButton *btUSBPort = nullptr;
    QToolButton *AdvToolBarButton3 = nullptr;
    QTabWidget *PageControl = nullptr;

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

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    bool SyncingInterfaceRadios = false;
    QComboBox *edDongleList = nullptr;
    QStandardItemModel *DongleRows = nullptr;
    QPushButton *BitBtn2 = nullptr;

    QSpinBox *edStartChannel = nullptr;
    QSpinBox *edEndChannel = nullptr;
    QSpinBox *edFrameDelay = nullptr;
    QSpinBox *edStartCode = nullptr;
    QCheckBox *cbLimitFrameLength = nullptr;
    QGroupBox *gbDisplayFormat = nullptr;
    QButtonGroup *DisplayFormatItems = nullptr;
    QPushButton *btLoadDefaults = nullptr;

    ColourPair Red, Green, Blue;
    QSpinBox *edIntensity = nullptr;
    QSlider *slIntensity = nullptr;
    QPushButton *btToggleIntensity = nullptr;

    QSpinBox *edChaseIntensity = nullptr;
    QSlider *slChaseIntensity = nullptr;
    QSpinBox *edChaseDelay = nullptr;
    QSlider *slChaseDelay = nullptr;
    QComboBox *edChaseGrouping = nullptr;
    QLabel *laChaseChannel = nullptr;

    QSpinBox *edFaderStart = nullptr;
    std::array<QSpinBox *, FaderCount> edFader{};
    std::array<QSlider *, FaderCount> slFader{};
    std::array<QPushButton *, FaderCount> btToggle{};
    std::array<QLabel *, FaderCount> laFader{};
};
