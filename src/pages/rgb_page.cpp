// SPDX-License-Identifier: Apache-2.0
#include "pages/rgb_page.h"

#include "pages/controls.h"
#include "pages/page_host.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// One column of a level group: caption, spin edit, track bar, "TGL".
struct LevelColumn {
    // The edit and the slider both run 0..255 and are handed to a GuardedPair; the caption is not
    // kept, as its group owns it as a child widget.
    QSpinBox *edit;
    QSlider *slider;
    QPushButton *toggle;
};

// x is the column's left edge; the 52-pixel edit spans it, and the slider (x + 15, 22 wide) and
// the toggle (x + 4, 44 wide) are both centred at x + 26, the column's middle.
LevelColumn MakeLevelColumn(QWidget *group, int x, const QString &caption, const char *edit,
                            const char *slider, const char *toggle)
{
    auto *label = MakeLabel(group, caption, QRect(x, 17, 52, 16));
    label->setAlignment(Qt::AlignHCenter);
    return {MakeSpin(group, edit, {0, 255}, 0, false, QRect(x, 34, 52, 22)),
            MakeVerticalSlider(group, slider, 0, 255, 0, QRect(x + 15, 60, 22, 132)),
            MakeToggle(group, toggle, QRect(x + 4, 196, 44, 24))};
}

QGroupBox *MakeGroup(QWidget *page, const QString &title, const char *name, QRect geometry)
{
    auto *group = new QGroupBox(title, page);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(geometry);
    return group;
}

} // namespace

RgbPage::RgbPage(LevelPageHost &host, QWidget *parent) : QWidget(parent), Host(host)
{
    setObjectName(QStringLiteral("tsRGB"));

    QGroupBox *rgb = MakeGroup(this, tr("RGB"), "AdvGroupBox1", QRect(4, 2, 176, 228));
    // One row per colour ties a member to its series and its three handlers, so the loop below
    // builds and wires the three columns the same way.
    const struct {
        Colour &colour;
        TRgbColour series;
        const char *caption, *edit, *slider, *toggle;
        void (RgbPage::*sliderChange)();
        void (RgbPage::*editChange)();
        void (RgbPage::*toggleClick)();
    } colours[] = {
        {Red, rcRed, QT_TR_NOOP("Red"), "edRed", "slRed", "btToggleRed", &RgbPage::slRedChange,
         &RgbPage::edRedChange, &RgbPage::btToggleRedClick},
        {Green, rcGreen, QT_TR_NOOP("Green"), "edGreen", "slGreen", "btToggleGreen",
         &RgbPage::slGreenChange, &RgbPage::edGreenChange, &RgbPage::btToggleGreenClick},
        {Blue, rcBlue, QT_TR_NOOP("Blue"), "edBlue", "slBlue", "btToggleBlue",
         &RgbPage::slBlueChange, &RgbPage::edBlueChange, &RgbPage::btToggleBlueClick},
    };
    // Each column is 52 pixels wide with 4 between; the series value places it, so a series of
    // value 1 starts at x = 6 + 56 = 62.
    constexpr int ColumnPitch = 56;
    for (const auto &c : colours) {
        const LevelColumn column = MakeLevelColumn(rgb, 6 + c.series * ColumnPitch, tr(c.caption),
                                                   c.edit, c.slider, c.toggle);
        // colour is a reference, so this writes the page's Red, Green or Blue member even though
        // the table row is const.
        c.colour = Colour{GuardedPair(column.edit, column.slider), c.series};
        connect(column.slider, &QSlider::valueChanged, this, c.sliderChange);
        connect(column.edit, &QSpinBox::valueChanged, this, c.editChange);
        connect(column.toggle, &QPushButton::clicked, this, c.toggleClick);
    }

    // The single group starts at x = 184, just right of the RGB group, which ends at 4 + 176 =
    // 180.
    QGroupBox *single = MakeGroup(this, tr("Single"), "AdvGroupBox2", QRect(184, 2, 68, 228));
    const LevelColumn column = MakeLevelColumn(single, 8, tr("Intensity"), "edIntensity",
                                               "slIntensity", "btToggleIntensity");
    Intensity = GuardedPair(column.edit, column.slider);
    connect(column.slider, &QSlider::valueChanged, this, &RgbPage::slIntensityChange);
    connect(column.edit, &QSpinBox::valueChanged, this, &RgbPage::edIntensityChange);
    connect(column.toggle, &QPushButton::clicked, this, &RgbPage::btToggleIntensityClick);
}

void RgbPage::ColourSliderChange(Colour &colour)
{
    // ColoursFollow sets each colour edit, whose valueChanged reaches that colour's edit handler;
    // when that moves the colour slider, this method runs inside the single pair's change.
    colour.pair.EditFollows();
    // While the single pair moves all colours, it alone writes the range.
    if (!Intensity.Adjusting())
        FillColourSeries(RgbLevels, colour.series, StartChannel, EndChannel,
                         static_cast<uint8_t>(colour.pair.Slider()->value()));
    // The view is redrawn even when the range was not written here.
    Host.RefreshUniverseView();
}

// Only the edits are set; each colour slider is left to its edit's handler, as for a typed value.
void RgbPage::ColoursFollow(int level)
{
    Red.pair.Edit()->setValue(level);
    Green.pair.Edit()->setValue(level);
    Blue.pair.Edit()->setValue(level);
}

void RgbPage::slIntensityChange()
{
    Intensity.EditFollows([this](int level) { ColoursFollow(level); });
    // The single level overwrites every channel from StartChannel to EndChannel, the colour series
    // included.
    FillRange(RgbLevels, StartChannel, EndChannel,
              static_cast<uint8_t>(Intensity.Slider()->value()));
    Host.RefreshUniverseView();
}

void RgbPage::edIntensityChange()
{
    // Nothing is written here; the range is filled when the slider's own valueChanged reaches
    // slIntensityChange.
    Intensity.SliderFollows([this](int level) { ColoursFollow(level); });
}

void RgbPage::ToggleEdit(QSpinBox *edit)
{
    // The edit's valueChanged then reaches the column's edit handler, so the slider and the levels
    // follow from there.
    edit->setValue(ToggleLevel(edit->value()));
    Host.RefreshUniverseView();
}
