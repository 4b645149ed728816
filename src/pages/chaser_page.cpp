// SPDX-License-Identifier: Apache-2.0
#include "pages/chaser_page.h"

#include "pages/chase_logic.h"
#include "pages/controls.h"
#include "pages/page_host.h"
#include "pages/step_timer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {
// The timer's interval until the window is shown and sets the chase period.
constexpr int CreatedIntervalMs = 30;
constexpr int InitialIntensity = 127;
// The delay edit shows the period in ms that the track bar's steps give.
constexpr SpinRange DelayEditRange{30, 2000, ChaseDelayUnitMs, 10 * ChaseDelayUnitMs};
// The edit starts at the track bar's start position converted to milliseconds, so the two agree
// before anything is moved.
constexpr int InitialDelayPosition = 20;
constexpr int InitialDelayMs = InitialDelayPosition * ChaseDelayUnitMs;
} // namespace

ChaserPage::ChaserPage(ChaserHost &host, const ChaserActions &actions, QWidget *parent)
    : QWidget(parent), Host(host), Actions(actions)
{
    setObjectName(QStringLiteral("tsChaser"));
    ChaseTimer = new StepTimer(this);
    ChaseTimer->setObjectName(QStringLiteral("ChaseTimer"));
    ChaseTimer->SetInterval(CreatedIntervalMs);
    // Each tick runs the same path as Fwd, including its check that the chaser page is in front.
    ChaseTimer->SetHandler([this] { actChaseStepFwdExecute(); });

    MakeLabel(this, tr("Grouping"), QRect(8, 10, 56, 20));
    edChaseGrouping = new QComboBox(this);
    edChaseGrouping->setObjectName(QStringLiteral("edChaseGrouping"));
    edChaseGrouping->setGeometry(66, 8, 100, 24);
    // Every grouping fits in the open list without scrolling.
    edChaseGrouping->setMaxVisibleItems(ChaseGroupingItems.size());
    for (std::string_view item : ChaseGroupingItems)
        edChaseGrouping->addItem(QString::fromLatin1(item.data(), item.size()));
    edChaseGrouping->setPlaceholderText(QStringLiteral("1"));
    // Nothing is selected until SelectGrouping picks ChaseGrouping; until then the box shows the
    // placeholder.
    edChaseGrouping->setCurrentIndex(-1);

    laChaseChannel = MakeLabel(this, tr("CH -"), QRect(184, 10, 90, 20), "laChaseChannel");
    QFont bold = laChaseChannel->font();
    bold.setBold(true);
    laChaseChannel->setFont(bold);

    MakeLabel(this, tr("Intensity"), QRect(8, 42, 64, 18));
    ChaseIntensity = GuardedPair(
        MakeSpin(this, "edChaseIntensity", {MinChaseIntensity, MaxChaseIntensity}, InitialIntensity,
                 false, QRect(8, 60, 64, 22)),
        MakeVerticalSlider(this, "slChaseIntensity", MinChaseIntensity, MaxChaseIntensity,
                           InitialIntensity, QRect(29, 88, 22, 140)));
    MakeLabel(this, tr("Delay ms"), QRect(96, 42, 64, 18));
    // The delay pair takes ChaseDelayUnitMs, the milliseconds per track-bar step that
    // SetChaseInterval also multiplies by.
    ChaseRate = GuardedPair(MakeSpin(this, "edChaseDelay", DelayEditRange, InitialDelayMs, false,
                                     QRect(96, 60, 64, 22)),
                            MakeVerticalSlider(this, "slChaseDelay", MinChaseDelay, MaxChaseDelay,
                                               InitialDelayPosition, QRect(117, 88, 22, 140)),
                            ChaseDelayUnitMs);

    // Each row names a button, the window's action it shows (text, icon and enabled state through
    // setDefaultAction), and the handler that the action's triggered signal runs.
    const struct {
        const char *name;
        QAction *action;
        void (ChaserPage::*execute)();
    } buttons[] = {{"btChaseStart", Actions.run, &ChaserPage::actChaseRunExecute},
                   {"btChasePause", Actions.pause, &ChaserPage::actChasePauseExecute},
                   {"btChaseStop", Actions.reset, &ChaserPage::actChaseResetExecute},
                   {"btChaseStep", Actions.stepFwd, &ChaserPage::actChaseStepFwdExecute},
                   {"BitBtn1", Actions.stepBack, &ChaserPage::actChaseStepBackExecute}};
    int row = 0;
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setDefaultAction(b.action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The buttons stack in one column 32 pixels apart, from y 8 for the first to y 136 for the
        // fifth.
        button->setGeometry(480, 8 + row++ * 32, 92, 28);
        connect(b.action, &QAction::triggered, this, b.execute);
    }

    connect(edChaseGrouping, &QComboBox::currentIndexChanged, this,
            &ChaserPage::edChaseGroupingChange);
    connect(ChaseIntensity.Slider(), &QSlider::valueChanged, this,
            &ChaserPage::slChaseIntensityChange);
    connect(ChaseIntensity.Edit(), &QSpinBox::valueChanged, this,
            &ChaserPage::edChaseIntensityChange);
    connect(ChaseRate.Slider(), &QSlider::valueChanged, this, &ChaserPage::slChaseDelayChange);
    connect(ChaseRate.Edit(), &QSpinBox::valueChanged, this, &ChaserPage::edChaseDelayChange);
}

void ChaserPage::SelectGrouping()
{
    // Signals are blocked so edChaseGroupingChange does not rebuild and publish a step during
    // start-up.
    const QSignalBlocker quiet(edChaseGrouping);
    edChaseGrouping->setCurrentIndex(ChaseGrouping);
}

void ChaserPage::SetPositions(int intensity, int delay)
{
    // The sliders clamp the values, and their valueChanged signals bring the edits along through
    // the same handlers a drag would use.
    ChaseIntensity.Slider()->setValue(intensity);
    ChaseRate.Slider()->setValue(delay);
}

int ChaserPage::IntensityPosition() const
{
    return ChaseIntensity.Slider()->value();
}
int ChaserPage::DelayPosition() const
{
    return ChaseRate.Slider()->value();
}

void ChaserPage::StartPaused()
{
    ChaserStatus = csPaused;
    UpdateChaseActions();
}

bool ChaserPage::ChaseTimerEnabled() const
{
    return ChaseTimer->Enabled();
}
int ChaserPage::ChaseTimerInterval() const
{
    return ChaseTimer->Interval();
}

void ChaserPage::SetChaseInterval()
{
    ChaseRate.EditFollows(); // the edit shows the period the chase uses
    // Example: delay position 20 gives an interval of 20 × ChaseDelayUnitMs.
    ChaseTimer->SetInterval(DelayPosition() * ChaseDelayUnitMs);
}

void ChaserPage::StopChaseTimer()
{
    ChaseTimer->SetEnabled(false);
}

void ChaserPage::UpdateChase()
{
    laChaseChannel->setText(tr("CH %1").arg(Channel));
    SetChaseInterval();
    // The intensity track bar's position is used directly as the level of every lit channel.
    PublishChaseStep(Channel, static_cast<uint8_t>(IntensityPosition()));
    Host.UpdateFaderPage(); // labels, and the same redraw as RefreshUniverseView
}

void ChaserPage::UpdateChaseActions()
{
    // Paused offers Run and both step actions; running offers only Pause. Reset is left as it is
    // in both states.
    const bool paused = ChaserStatus == csPaused;
    Actions.run->setEnabled(paused);
    Actions.pause->setEnabled(!paused);
    Actions.stepFwd->setEnabled(paused);
    Actions.stepBack->setEnabled(paused);
}

void ChaserPage::actChaseStepFwdExecute()
{
    // Timer ticks taken while another page is in front change neither the channel nor the frame;
    // stepping back has no such check.
    if (!Host.ChaserInFront())
        return; // the pattern only moves while the operator can see it
    Channel = NextChaseChannel(Channel, ChaseGrouping, StartChannel, EndChannel);
    UpdateChase();
}

void ChaserPage::actChaseStepBackExecute()
{
    Channel = PreviousChaseChannel(Channel, ChaseGrouping, StartChannel, EndChannel);
    UpdateChase();
}

void ChaserPage::actChaseRunExecute()
{
    // The channel is raised to StartChannel if it is below it, e.g. from the initial 0 to a
    // StartChannel of 1. The first step is published at once, before the timer starts.
    Channel = RunChaseChannel(Channel, StartChannel);
    UpdateChase();
    ChaseTimer->SetEnabled(true);
    ChaserStatus = csRunning;
    UpdateChaseActions();
}

void ChaserPage::actChasePauseExecute()
{
    ChaseTimer->SetEnabled(false);
    ChaserStatus = csPaused;
    UpdateChaseActions();
}

void ChaserPage::actChaseResetExecute()
{
    Channel = ResetChaseChannel(ChaseGrouping, StartChannel);
    UpdateChase();
    if (ChaseTimer->Enabled()) { // the next step a full period from now
        // Turning the timer off and on restarts its period, so the reset step stays up a full
        // delay before the next one.
        ChaseTimer->SetEnabled(false);
        ChaseTimer->SetEnabled(true);
    }
}

void ChaserPage::edChaseGroupingChange()
{
    ChaseGrouping = static_cast<uint8_t>(ChaseGroupingFromItem(edChaseGrouping->currentIndex()));
    UpdateChase();
}

void ChaserPage::slChaseIntensityChange()
{
    ChaseIntensity.EditFollows();
    // The edit always follows the slider, but the pattern is only rebuilt while the chaser page is
    // in front.
    if (Host.ChaserInFront())
        UpdateChase();
}

void ChaserPage::edChaseDelayChange()
{
    ChaseRate.SliderFollows();
    // The new period takes effect only through a rebuild; while paused, or when the step is
    // skipped because the page is not in front, it waits until the next UpdateChase.
    if (ChaserStatus == csRunning)
        actChaseStepFwdExecute(); // its rebuild sets the new period
}
