// The "Chaser" page: a moving pattern over the channels, stepped by the chase
// timer while running, or by Fwd and Back while paused.
#include "app/main.h"
#include "pages/chase_logic.h"
#include "pages/controls.h"
#include "pages/step_timer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {
constexpr int ChaserPageIndex = 1;
}

QWidget *TfmMain::BuildChaserPage()
{
    auto *page = new QWidget;
    MakeLabel(page, QStringLiteral("Grouping"), QRect(8, 10, 56, 20));
    edChaseGrouping = new QComboBox(page);
    edChaseGrouping->setObjectName(QStringLiteral("edChaseGrouping"));
    edChaseGrouping->setGeometry(66, 8, 100, 24);
    edChaseGrouping->setMaxVisibleItems(ChaseGroupingItems.size());
    for (std::string_view item : ChaseGroupingItems)
        edChaseGrouping->addItem(QString::fromLatin1(item.data(), item.size()));
    edChaseGrouping->setPlaceholderText(QStringLiteral("1"));
    edChaseGrouping->setCurrentIndex(-1);

    laChaseChannel = MakeLabel(page, QStringLiteral("CH -"), QRect(184, 10, 90, 20),
                               "laChaseChannel");
    QFont bold = laChaseChannel->font();
    bold.setBold(true);
    laChaseChannel->setFont(bold);

    MakeLabel(page, QStringLiteral("Intensity"), QRect(8, 42, 64, 18));
    edChaseIntensity = MakeSpin(page, "edChaseIntensity", {0, 255}, 127, false,
                                QRect(8, 60, 64, 22));
    slChaseIntensity = MakeVerticalSlider(page, "slChaseIntensity", MinChaseIntensity,
                                          MaxChaseIntensity, 127,
                                          QRect(29, 88, 22, 140));
    MakeLabel(page, QStringLiteral("Delay ms"), QRect(96, 42, 64, 18));
    edChaseDelay = MakeSpin(page, "edChaseDelay", {30, 2000, 10, 100}, 30, false,
                            QRect(96, 60, 64, 22));
    slChaseDelay = MakeVerticalSlider(page, "slChaseDelay", MinChaseDelay, MaxChaseDelay, 20,
                                      QRect(117, 88, 22, 140));

    const struct {
        const char *name;
        QAction *action;
    } buttons[] = {{"btChaseStart", actChaseRun},   {"btChasePause", actChasePause},
                   {"btChaseStop", actChaseReset},  {"btChaseStep", actChaseStepFwd},
                   {"BitBtn1", actChaseStepBack}};
    int row = 0;
    for (const auto &b : buttons) {
        auto *button = new QToolButton(page);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setDefaultAction(b.action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setGeometry(480, 8 + row++ * 32, 92, 28);
    }

    connect(actChaseRun, &QAction::triggered, this, &TfmMain::actChaseRunExecute);
    connect(actChasePause, &QAction::triggered, this, &TfmMain::actChasePauseExecute);
    connect(actChaseReset, &QAction::triggered, this, &TfmMain::actChaseResetExecute);
    connect(actChaseStepFwd, &QAction::triggered, this, &TfmMain::actChaseStepFwdExecute);
    connect(actChaseStepBack, &QAction::triggered, this, &TfmMain::actChaseStepBackExecute);
    connect(edChaseGrouping, &QComboBox::currentIndexChanged, this,
            &TfmMain::edChaseGroupingChange);
    connect(slChaseIntensity, &QSlider::valueChanged, this, &TfmMain::slChaseIntensityChange);
    connect(edChaseIntensity, &QSpinBox::valueChanged, this, &TfmMain::edChaseIntensityChange);
    connect(slChaseDelay, &QSlider::valueChanged, this, &TfmMain::slChaseDelayChange);
    connect(edChaseDelay, &QSpinBox::valueChanged, this, &TfmMain::edChaseDelayChange);
    return page;
}

bool TfmMain::ChaseTimerEnabled() const { return ChaseTimer->Enabled(); }
int TfmMain::ChaseTimerInterval() const { return ChaseTimer->Interval(); }

void TfmMain::SetChaseInterval() { ChaseTimer->SetInterval(slChaseDelay->value() * 10); }

void TfmMain::UpdateChase()
{
    laChaseChannel->setText(QStringLiteral("CH %1").arg(Channel));
    SetChaseInterval();
    PublishChaseStep(Channel, static_cast<uint8_t>(slChaseIntensity->value()));
    UpdateFaderPage(); // labels, and the same redraw as RefreshUniverseView
}

void TfmMain::UpdateChaseActions()
{
    const bool paused = ChaserStatus == csPaused;
    actChaseRun->setEnabled(paused);
    actChasePause->setEnabled(!paused);
    actChaseStepFwd->setEnabled(paused);
    actChaseStepBack->setEnabled(paused);
}

void TfmMain::actChaseStepFwdExecute()
{
    if (PageControl->currentIndex() != ChaserPageIndex)
        return; // the pattern only moves while the operator can see it
    Channel = NextChaseChannel(Channel, ChaseGrouping, StartChannel, EndChannel);
    UpdateChase();
}

void TfmMain::actChaseStepBackExecute()
{
    Channel = PreviousChaseChannel(Channel, ChaseGrouping, StartChannel, EndChannel);
    UpdateChase();
}

void TfmMain::actChaseRunExecute()
{
    Channel = RunChaseChannel(Channel, StartChannel);
    UpdateChase();
    ChaseTimer->SetEnabled(true);
    ChaserStatus = csRunning;
    UpdateChaseActions();
}

void TfmMain::actChasePauseExecute()
{
    ChaseTimer->SetEnabled(false);
    ChaserStatus = csPaused;
    UpdateChaseActions();
}

void TfmMain::actChaseResetExecute()
{
    Channel = ResetChaseChannel(ChaseGrouping, StartChannel);
    UpdateChase();
    if (ChaseTimer->Enabled()) { // the next step a full period from now
        ChaseTimer->SetEnabled(false);
        ChaseTimer->SetEnabled(true);
    }
}

void TfmMain::edChaseGroupingChange()
{
    ChaseGrouping = static_cast<uint8_t>(ChaseGroupingFromItem(edChaseGrouping->currentIndex()));
    UpdateChase();
}

void TfmMain::slChaseIntensityChange()
{
    if (!AdjustingChaseIntensity) {
        AdjustingChaseIntensity = true;
        edChaseIntensity->setValue(slChaseIntensity->value());
        AdjustingChaseIntensity = false;
    }
    if (PageControl->currentIndex() == ChaserPageIndex)
        UpdateChase();
}

void TfmMain::edChaseIntensityChange()
{
    if (AdjustingChaseIntensity)
        return;
    AdjustingChaseIntensity = true;
    slChaseIntensity->setValue(edChaseIntensity->value());
    AdjustingChaseIntensity = false;
}

void TfmMain::slChaseDelayChange()
{
    if (AdjustingChaseRate)
        return;
    AdjustingChaseRate = true;
    edChaseDelay->setValue(slChaseDelay->value() * 10);
    AdjustingChaseRate = false;
}

void TfmMain::edChaseDelayChange()
{
    if (!AdjustingChaseRate) {
        AdjustingChaseRate = true;
        slChaseDelay->setValue(edChaseDelay->value() / 10);
        AdjustingChaseRate = false;
    }
    if (ChaserStatus == csRunning)
        actChaseStepFwdExecute(); // its rebuild sets the new period
}
