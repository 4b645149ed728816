// SPDX-License-Identifier: Apache-2.0
#include "pages_fixture.h"

#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

class RgbPage : public PagesTest {
protected:
    // The levels of the page and of the live frame, which follows it.
    void ExpectLevels(const LevelMap &expected)
    {
        // The page's own buffer and the live frame must hold the same levels.
        EXPECT_EQ(ByLevel(RgbLevels), expected);
        EXPECT_EQ(ByLevel(Frame()), expected);
    }
    // Values of the edits red, green, blue and single, with their track bars.
    std::vector<int> Pairs()
    {
        std::vector<int> values;
        // For each colour the spin edit and its slider must agree, and the edit's value is
        // returned.
        for (const char *colour : {"Red", "Green", "Blue", "Intensity"}) {
            const QByteArray name(colour);
            const int edit = Find<QSpinBox>(("ed" + name).constData())->value();
            EXPECT_EQ(Find<QSlider>(("sl" + name).constData())->value(), edit) << colour;
            values.push_back(edit);
        }
        return values;
    }
};

// A series starts at the range start plus the colour's offset (red 0, green 1, blue 2) and steps
// by 3 while it stays within the range end. Blue in 1..10 gives 3, 6, 9, since 12 lies past 10.
// Blue in 5..6 would start at 7, so it writes nothing. Red in 510..512 gives only 510, since 513
// is out.
TEST_F(RgbPage, ColourWritesItsSeriesUpToTheRangeEnd)
{
    const struct {
        const char *name;
        int start, end;
        const char *control; // a spin edit or a track bar
        int level;
        LevelMap levels;
    } cases[] = {
        {"red 1..512", 1, 512, "slRed", 255, {{255, Series(1, 3, 511)}}},
        {"green 1..512", 1, 512, "edGreen", 255, {{255, Series(2, 3, 512)}}},
        {"blue 1..512", 1, 512, "slBlue", 255, {{255, Series(3, 3, 510)}}},
        {"blue 1..10 leaves 10", 1, 10, "edBlue", 100, {{100, {3, 6, 9}}}},
        {"blue 5..6 starts past the end", 5, 6, "slBlue", 100, {}},
        {"red 510..512", 510, 512, "edRed", 1, {{1, {510}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh window, so levels from the previous row cannot leak in.
        Fresh();
        SetRange(c.start, c.end);
        QWidget *control = Find<QWidget>(c.control);
        if (auto *slider = qobject_cast<QSlider *>(control))
            slider->setValue(c.level);
        else
            qobject_cast<QSpinBox *>(control)->setValue(c.level);
        ExpectLevels(c.levels);
        // Dropping the two-letter "ed" or "sl" prefix leaves the colour, so the partner control
        // can be checked as well.
        const QByteArray colour = QByteArray(c.control).mid(2);
        EXPECT_EQ(Find<QSpinBox>(("ed" + colour).constData())->value(), c.level);
        EXPECT_EQ(Find<QSlider>(("sl" + colour).constData())->value(), c.level);
    }
}

TEST_F(RgbPage, ColourAfterSingleChangesOnlyItsSeries)
{
    Open();
    Find<QSpinBox>("edIntensity")->setValue(90);
    ExpectLevels({{90, AllChannels()}});
    EXPECT_EQ(Pairs(), (std::vector<int>{90, 90, 90, 90}));

    // Setting red to 0 clears only red's series, 1, 4, ..., 511, and the single level stays on
    // every other channel.
    Find<QSlider>("slRed")->setValue(0);
    ExpectLevels({{90, AllBut(Series(1, 3, 511))}});
    EXPECT_EQ(Pairs(), (std::vector<int>{0, 90, 90, 90}));
}

TEST_F(RgbPage, SingleWritesOnlyTheRange)
{
    Open();
    SetRange(3, 500);
    Find<QSlider>("slIntensity")->setValue(42);
    ExpectLevels({{42, Series(3, 1, 500)}});
    EXPECT_EQ(Pairs(), (std::vector<int>{42, 42, 42, 42}));
}

// Changing the range moves nothing already written. The next red change writes from 2, zeroing 2,
// 5, ..., 512, so 90 is left on 3, 6, ..., 510 and 255 stays on red's old series.
TEST_F(RgbPage, NewStartChannelMovesTheSeriesFromTheNextChange)
{
    Open();
    Find<QSlider>("slIntensity")->setValue(90);
    Find<QSlider>("slRed")->setValue(255);
    SetRange(2, 512);
    ExpectLevels({{90, AllBut(Series(1, 3, 511))}, {255, Series(1, 3, 511)}});
    Find<QSlider>("slRed")->setValue(0);
    ExpectLevels({{90, Series(3, 3, 510)}, {255, Series(1, 3, 511)}});
}

TEST_F(RgbPage, ToggleButtons)
{
    Open();
    const struct {
        const char *button, *edit;
        // A toggle goes to 255 when the value is below 128 and to 0 from 128 up: 127 becomes 255,
        // 128 becomes 0, and 200 becomes 0.
        int channel; // first channel of the colour, range 1..512
        int before, after;
    } cases[] = {
        {"btToggleRed", "edRed", 1, 127, 255},   {"btToggleRed", "edRed", 1, 128, 0},
        {"btToggleRed", "edRed", 1, 0, 255},     {"btToggleRed", "edRed", 1, 255, 0},
        {"btToggleGreen", "edGreen", 2, 0, 255}, {"btToggleBlue", "edBlue", 3, 200, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.before));
        auto *edit = Find<QSpinBox>(c.edit);
        edit->setValue(c.before);
        QTest::mouseClick(Find<QPushButton>(c.button), Qt::LeftButton);
        EXPECT_EQ(edit->value(), c.after);
        // Channel and channel + 3 are the first two channels of the colour's series.
        EXPECT_EQ(RgbLevels[c.channel], c.after);
        EXPECT_EQ(RgbLevels[c.channel + 3], c.after);
        EXPECT_EQ(OutputFrame.Get(c.channel), c.after);
    }
}

TEST_F(RgbPage, SingleToggleMovesAllFourPairsAndTheRange)
{
    Open();
    SetRange(3, 500);
    // One click sets all four pairs to 255 but writes only the range 3..500; the second click
    // returns them all to 0.
    QTest::mouseClick(Find<QPushButton>("btToggleIntensity"), Qt::LeftButton);
    EXPECT_EQ(Pairs(), (std::vector<int>{255, 255, 255, 255}));
    ExpectLevels({{255, Series(3, 1, 500)}});
    QTest::mouseClick(Find<QPushButton>("btToggleIntensity"), Qt::LeftButton);
    EXPECT_EQ(Pairs(), (std::vector<int>{0, 0, 0, 0}));
    ExpectLevels({});
}

} // namespace
