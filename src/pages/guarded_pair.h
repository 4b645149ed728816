// SPDX-License-Identifier: Apache-2.0
// A spin edit and a track bar that show one value. Each follows the other
// under one guard, so the change event that following raises on the partner
// is known as an echo and does not follow back. The pages call these from
// their change handlers. User-interface thread only.
#pragma once

#include <functional>

class QSlider;
class QSpinBox;

class GuardedPair {
public:
    // unit: edit value per track bar step; the edit shows position * unit and
    // the track bar takes value / unit (integer division).
    GuardedPair(QSpinBox *edit, QSlider *slider, int unit = 1);
    GuardedPair() = default; // bound later, by assignment

    QSpinBox *Edit() const { return edit_; }
    QSlider *Slider() const { return slider_; }
    // True while one side follows the other.
    bool Adjusting() const { return adjusting_; }

    // From the track bar's change handler: the edit takes the position,
    // unless this change is an echo. alsoFollow runs inside the guard, after
    // the edit, with the position.
    void EditFollows(const std::function<void(int)> &alsoFollow = {});
    // From the edit's change handler: the track bar takes the value, unless
    // this change is an echo. alsoFollow runs inside the guard, after the
    // track bar, with its new position.
    void SliderFollows(const std::function<void(int)> &alsoFollow = {});

private:
    QSpinBox *edit_ = nullptr;
    QSlider *slider_ = nullptr;
    int unit_ = 1;
    bool adjusting_ = false;
};
