// SPDX-License-Identifier: Apache-2.0
// The "RGB / Single" page's level controls: the group "RGB" writes the red,
// green and blue series of three-channel fixtures from StartChannel, the
// group "Single" every channel of the working range. Each change goes into
// RgbLevels and the live frame together. The adapter group and the settings
// panel share this page; the window places them on it. User-interface thread
// only.
#pragma once

#include "pages/guarded_pair.h"
#include "pages/level_fill.h"

#include <QWidget>

class LevelPageHost;

class RgbPage : public QWidget {
    Q_OBJECT

public:
    explicit RgbPage(LevelPageHost &host, QWidget *parent = nullptr);

private:
    struct Colour {
        GuardedPair pair;
        TRgbColour series = rcRed;
    };
    void ColourSliderChange(Colour &colour);
    void ToggleEdit(QSpinBox *edit);

    void slRedChange() { ColourSliderChange(Red); }
    void slGreenChange() { ColourSliderChange(Green); }
    void slBlueChange() { ColourSliderChange(Blue); }
    void edRedChange() { Red.pair.SliderFollows(); }
    void edGreenChange() { Green.pair.SliderFollows(); }
    void edBlueChange() { Blue.pair.SliderFollows(); }
    void slIntensityChange();
    void edIntensityChange();
    void btToggleRedClick() { ToggleEdit(Red.pair.Edit()); }
    void btToggleGreenClick() { ToggleEdit(Green.pair.Edit()); }
    void btToggleBlueClick() { ToggleEdit(Blue.pair.Edit()); }
    void btToggleIntensityClick() { ToggleEdit(Intensity.Edit()); }
    // The colour edits follow the single pair.
    void ColoursFollow(int level);

    LevelPageHost &Host;
    Colour Red, Green, Blue;
    GuardedPair Intensity;
};
