// SPDX-License-Identifier: Apache-2.0
#include "pages_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

// Opens a window and puts the faders page in front for every test.
class FaderPage : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        Open();
        ShowPage(FadersTab);
    }

    // Builds a child object name from a prefix and a fader number, for example Name("edFader", 3)
    // gives "edFader3".
    static QByteArray Name(const char *kind, int fader) { return kind + QByteArray::number(fader); }
    QSpinBox *Edit(int fader) { return Find<QSpinBox>(Name("edFader", fader).constData()); }
    QSlider *Slider(int fader) { return Find<QSlider>(Name("slFader", fader).constData()); }
    void SetStart(int channel) { Find<QSpinBox>("edFaderStart")->setValue(channel); }

    // What the twelve faders show; each track bar must agree with its edit.
    std::vector<int> Shown()
    {
        std::vector<int> values;
        for (int k = 1; k <= FaderCount; ++k) {
            EXPECT_EQ(Slider(k)->value(), Edit(k)->value()) << "fader " << k;
            values.push_back(Edit(k)->value());
        }
        return values;
    }
    QStringList Labels()
    {
        QStringList texts;
        for (int k = 1; k <= FaderCount; ++k)
            texts << Find<QLabel>(Name("laFader", k).constData())->text();
        return texts;
    }
    // The label texts expected for a window starting at first, for example Numbers(501) gives
    // "501" to "512".
    static QStringList Numbers(int first)
    {
        QStringList texts;
        for (int k = 0; k < FaderCount; ++k)
            texts << QString::number(first + k);
        return texts;
    }
    void ExpectLevels(const LevelMap &expected)
    {
        EXPECT_EQ(ByLevel(FaderLevels), expected);
        EXPECT_EQ(ByLevel(Frame()), expected);
    }
};

// The cases run on one window without a reset, so levels set for earlier windows are still held.
// Fader 1 maps to the start channel and the last fader to start + FaderCount - 1. The final check
// relies on this: fader 12 of the 501 window set channel 512 to 23, and the value is still in the
// frame after the window moved to 240.
TEST_F(FaderPage, WindowStartPlacesLabelsAndChannels)
{
    const struct {
        int start;
        int level;
    } cases[] = {{1, 11}, {501, 22}, {240, 33}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        SetStart(c.start);
        EXPECT_EQ(FaderStart, c.start);
        EXPECT_EQ(Labels(), Numbers(c.start));
        Slider(1)->setValue(c.level);
        Edit(FaderCount)->setValue(c.level + 1);
        for (const TPageBuffer &levels : {FaderLevels, Frame()}) {
            EXPECT_EQ(levels[c.start], c.level);
            EXPECT_EQ(levels[c.start + FaderCount - 1], c.level + 1);
        }
    }
    EXPECT_EQ(Frame()[512], 23); // fader 12 of the window at 501
}

// Levels belong to channels, not to faders. After the window moves to start at 2, channel 3's 200
// shows on fader 2 and channel 4's 60 on fader 3.
TEST_F(FaderPage, MovingTheWindowShowsTheLevelsHeldForItsChannels)
{
    Edit(3)->setValue(200);
    Edit(4)->setValue(60);
    SetStart(2);
    EXPECT_EQ(Labels(), Numbers(2));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 200, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ExpectLevels({{60, {4}}, {200, {3}}});
}

// All on sets every channel of the universe to 255, not just the visible twelve, so a window moved
// to 300 still shows 255 on every fader. All off clears every channel.
TEST_F(FaderPage, AllOnAndAllOffCoverTheWholeUniverse)
{
    QTest::mouseClick(Find<QPushButton>("btAllFadersOn"), Qt::LeftButton);
    ExpectLevels({{255, AllChannels()}});
    EXPECT_EQ(Shown(), std::vector<int>(FaderCount, 255));
    SetStart(300);
    EXPECT_EQ(Shown(), std::vector<int>(FaderCount, 255));
    ExpectLevels({{255, AllChannels()}});

    QTest::mouseClick(Find<QPushButton>("btAllFadersOff"), Qt::LeftButton);
    ExpectLevels({});
    EXPECT_EQ(Shown(), std::vector<int>(FaderCount, 0));
}

// The cases show the toggle rule: 127 and 0 go to 255, while 128 and 255 go to 0. The window
// starts at 100, so fader k drives channel 99 + k; fader 12, for example, drives channel 111.
TEST_F(FaderPage, ToggleButtons)
{
    SetStart(100);
    const struct {
        int fader, before, after;
    } cases[] = {{1, 127, 255}, {5, 128, 0}, {12, 0, 255}, {7, 255, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "fader " << c.fader << " at " << c.before);
        Edit(c.fader)->setValue(c.before);
        QTest::mouseClick(Find<QPushButton>(Name("btToggle", c.fader).constData()), Qt::LeftButton);
        EXPECT_EQ(Edit(c.fader)->value(), c.after);
        EXPECT_EQ(Slider(c.fader)->value(), c.after);
        const int channel = 100 + c.fader - 1;
        EXPECT_EQ(FaderLevels[channel], c.after);
        EXPECT_EQ(OutputFrame.Get(channel), c.after);
    }
}

// The channel data view is opened first, so its grid model is live. A new spy per case counts only
// that case's refreshes, and a count of exactly one shows that a slider move does not also write
// through the edit it updates, or the other way round.
TEST_F(FaderPage, OneMoveWritesItsChannelAndRefreshesTheChannelDataOnce)
{
    Find<QAction>("actUniverseData")->trigger();
    ASSERT_TRUE(window->UniverseData()->isVisible());
    const struct {
        const char *name;
        bool slider;
        int level;
    } cases[] = {{"track bar", true, 140}, {"spin edit", false, 141}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each handler that writes the channel also refreshes, so one refresh
        // means one write.
        QSignalSpy refills(GridModel(), &QAbstractItemModel::dataChanged);
        if (c.slider)
            Slider(5)->setValue(c.level);
        else
            Edit(5)->setValue(c.level);
        EXPECT_EQ(refills.count(), 1);
        EXPECT_EQ(Shown()[4], c.level);
        ExpectLevels({{c.level, {5}}});
        // Row 0, column 4 of the grid holds channel 5, the channel fader 5 drives while the window
        // starts at 1.
        EXPECT_EQ(GridModel()->index(0, 4).data().toString(), QString::number(c.level));
    }
}

} // namespace
