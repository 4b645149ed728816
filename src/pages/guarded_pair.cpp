// SPDX-License-Identifier: Apache-2.0
#include "pages/guarded_pair.h"

#include <QSlider>
#include <QSpinBox>

GuardedPair::GuardedPair(QSpinBox *edit, QSlider *slider, int unit)
    : edit_(edit), slider_(slider), unit_(unit)
{
}

void GuardedPair::EditFollows(const std::function<void(int)> &alsoFollow)
{
    // A call made while the partner is being set is that set's echo. Returning here stops the pair
    // from following back and forth.
    if (adjusting_)
        return;
    adjusting_ = true;
    // For example, with unit 10, slider position 5 shows 50 in the edit, and an edit value of 57
    // puts the slider at 5.
    edit_->setValue(slider_->value() * unit_);
    if (alsoFollow)
        alsoFollow(slider_->value());
    adjusting_ = false;
}

void GuardedPair::SliderFollows(const std::function<void(int)> &alsoFollow)
{
    if (adjusting_)
        return;
    adjusting_ = true;
    slider_->setValue(edit_->value() / unit_);
    if (alsoFollow)
        alsoFollow(slider_->value());
    adjusting_ = false;
}
