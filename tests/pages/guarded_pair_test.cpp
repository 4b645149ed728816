// SPDX-License-Identifier: Apache-2.0
#include "pages/guarded_pair.h"

#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An edit and a track bar wired as the pages wire them: each change handler
// asks the pair to move the partner.
struct Wired {
    QSpinBox edit;
    QSlider slider;
    GuardedPair pair;
    std::vector<bool> adjustingSeen; // Adjusting() inside alsoFollow
    std::vector<int> followedWith;

    // Ranges are set before the pair exists and the handlers are connected after it is assigned,
    // so the range clamps never reach the follow handlers.
    Wired(int editMin, int editMax, int sliderMin, int sliderMax, int unit)
    {
        edit.setRange(editMin, editMax);
        slider.setRange(sliderMin, sliderMax);
        pair = GuardedPair(&edit, &slider, unit);
        // Records, for each follow, whether the pair reports Adjusting while it runs and the
        // slider position it passes.
        auto also = [this](int position) {
            adjustingSeen.push_back(pair.Adjusting());
            followedWith.push_back(position);
        };
        QObject::connect(&slider, &QSlider::valueChanged, [this, also] { pair.EditFollows(also); });
        QObject::connect(&edit, &QSpinBox::valueChanged,
                         [this, also] { pair.SliderFollows(also); });
    }
};

TEST(GuardedPair, EachSideFollowsTheOtherOnceWithoutEchoingBack)
{
    struct Row {
        const char *name;
        int unit, editMin, editMax, sliderMin, sliderMax;
        bool fromSlider;
        int set;
        int editAfter, sliderAfter;
        int editChanges, sliderChanges;
    };
    // With unit 10 the edit shows ten times the slider. Track bar 2 gives 20, which the edit
    // clamps to its minimum 30; edit 35 gives slider 3 and edit 1990 gives 199.
    const Row rows[] = {
        {"level, track bar moved", 1, 0, 255, 0, 255, true, 200, 200, 200, 1, 1},
        {"level, edit stepped", 1, 0, 255, 0, 255, false, 17, 17, 17, 1, 1},
        // The chase delay: the edit shows 10 ms per step and holds 30..2000.
        {"delay, track bar to 2", 10, 30, 2000, 2, 200, true, 2, 30, 2, 1, 1},
        {"delay, track bar to 150", 10, 30, 2000, 2, 200, true, 150, 1500, 150, 1, 1},
        {"delay, edit to 1990", 10, 30, 2000, 2, 200, false, 1990, 1990, 199, 1, 1},
        {"delay, edit to 35", 10, 30, 2000, 2, 200, false, 35, 35, 3, 1, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Wired w(row.editMin, row.editMax, row.sliderMin, row.sliderMax, row.unit);
        {
            // Blocking both signals places the start values without running either handler.
            // Starting at the maxima means every row's set value is a real change.
            const QSignalBlocker quietEdit(&w.edit);
            const QSignalBlocker quietSlider(&w.slider);
            w.edit.setValue(row.editMax); // a start that every row moves away from
            w.slider.setValue(row.sliderMax);
        }
        QSignalSpy editChanges(&w.edit, &QSpinBox::valueChanged);
        QSignalSpy sliderChanges(&w.slider, &QSlider::valueChanged);
        if (row.fromSlider)
            w.slider.setValue(row.set);
        else
            w.edit.setValue(row.set);
        EXPECT_EQ(w.edit.value(), row.editAfter);
        EXPECT_EQ(w.slider.value(), row.sliderAfter);
        EXPECT_EQ(editChanges.count(), row.editChanges);
        EXPECT_EQ(sliderChanges.count(), row.sliderChanges);
        // Whichever side moved, there is exactly one follow call, carrying the slider's final
        // position. The guard is raised during that call and lowered after it.
        EXPECT_EQ(w.followedWith, std::vector<int>{row.sliderAfter});
        EXPECT_EQ(w.adjustingSeen, std::vector<bool>{true});
        EXPECT_FALSE(w.pair.Adjusting());
    }
}

TEST(GuardedPair, AValueThePartnerAlreadyShowsMovesNothing)
{
    Wired w(30, 2000, 2, 200, 10);
    w.slider.setValue(3); // the edit shows 30
    ASSERT_EQ(w.edit.value(), 30);
    // Drops the call made by the slider move above, so only the next move's call is checked.
    w.followedWith.clear();
    QSignalSpy editChanges(&w.edit, &QSpinBox::valueChanged);
    w.slider.setValue(2); // 20 ms: the edit holds 30 and raises no change
    EXPECT_EQ(w.edit.value(), 30);
    EXPECT_EQ(editChanges.count(), 0);
    EXPECT_EQ(w.slider.value(), 2);
    // The follow callback still runs with the slider position even though the edit did not move.
    EXPECT_EQ(w.followedWith, std::vector<int>{2});
}

} // namespace
