// SPDX-License-Identifier: Apache-2.0
// The "Chaser" page: a moving pattern over the channels, stepped by the
// chase timer while running, or by Fwd and Back while paused. Every rebuild
// writes all of ChaseLevels and copies it into the live frame. The window
// owns the five chaser actions; the page runs them. User-interface thread
// only.
#pragma once

#include "core/global.h"
#include "pages/guarded_pair.h"

#include <QWidget>

class ChaserHost;
class QAction;
class QComboBox;
class QLabel;
class StepTimer;

struct ChaserActions {
    QAction *run;
    QAction *reset;
    QAction *pause;
    QAction *stepFwd;
    QAction *stepBack;
};

class ChaserPage : public QWidget {
    Q_OBJECT

public:
    ChaserPage(ChaserHost &host, const ChaserActions &actions, QWidget *parent = nullptr);

    // Start-up: selects the item ChaseGrouping without running its handler.
    void SelectGrouping();
    // Start-up: the settings file's track bar positions, taken as if the
    // operator had moved them (clamped to their ranges).
    void SetPositions(int intensity, int delay);
    int IntensityPosition() const;
    int DelayPosition() const;
    // Showing the window: the chaser starts paused.
    void StartPaused();
    // The chase timer's interval from the delay track bar.
    void SetChaseInterval();
    // Shutdown: no more steps.
    void StopChaseTimer();

    int ChaseChannel() const { return Channel; }
    TChaserStatus ChaseStatus() const { return ChaserStatus; }
    bool ChaseTimerEnabled() const;
    int ChaseTimerInterval() const;

private:
    void UpdateChase();
    void UpdateChaseActions();
    void actChaseRunExecute();
    void actChasePauseExecute();
    void actChaseResetExecute();
    void actChaseStepFwdExecute();
    void actChaseStepBackExecute();
    void edChaseGroupingChange();
    void slChaseIntensityChange();
    void edChaseIntensityChange() { ChaseIntensity.SliderFollows(); }
    void slChaseDelayChange() { ChaseRate.EditFollows(); }
    void edChaseDelayChange();

    ChaserHost &Host;
    ChaserActions Actions;
    int Channel = 0;
    TChaserStatus ChaserStatus = csPaused;
    GuardedPair ChaseIntensity;
    GuardedPair ChaseRate;
    QComboBox *edChaseGrouping;
    QLabel *laChaseChannel;
    StepTimer *ChaseTimer;
};
