// SPDX-License-Identifier: Apache-2.0
// The "Faders" page: twelve faders over a window of twelve channels that
// starts at FaderStart, and all 512 channels on or off at once. Each change
// goes into FaderLevels and the live frame together. User-interface thread
// only.
#pragma once

#include "core/global.h"
#include "pages/guarded_pair.h"

#include <QWidget>

#include <array>

class LevelPageHost;
class QLabel;
class QSpinBox;

class FaderPage : public QWidget {
    Q_OBJECT

public:
    explicit FaderPage(LevelPageHost &host, QWidget *parent = nullptr);

    // Labels from FaderStart, then the redraw of RefreshUniverseView.
    void UpdateFaderPage();
    // FaderStart changed outside the page (settings file, "Defaults"): the
    // start edit, labels and faders follow it without writing any level.
    void ShowFaderStart();

private:
    // tag: the fader number, 1..12.
    void edFaderChange(int tag) { Faders[tag - 1].SliderFollows(); }
    void slFaderChange(int tag);
    void btToggleClick(int tag);
    void btAllFadersOnClick() { SetAllFaders(255); }
    void btAllFadersOffClick() { SetAllFaders(0); }
    void SetAllFaders(uint8_t level);
    void edFaderStartChange();
    void UpdateFaderLabels();
    void UpdateFaderValues();

    LevelPageHost &Host;
    QSpinBox *edFaderStart;
    std::array<GuardedPair, FaderCount> Faders;
    std::array<QLabel *, FaderCount> laFader{};
};
