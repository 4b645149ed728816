// The "RGB / Single" page: colour and single-intensity controls, with the
// adapter group and the output settings panel beside them.
#include "app/main.h"
#include "pages/controls.h"
#include "pages/level_fill.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// One column of a level group: caption, spin edit, track bar, "TGL".
struct LevelColumn {
    QSpinBox *edit;
    QSlider *slider;
    QPushButton *toggle;
};

LevelColumn MakeLevelColumn(QWidget *group, int x, const QString &caption, const char *edit,
                            const char *slider, const char *toggle)
{
    auto *label = MakeLabel(group, caption, QRect(x, 17, 52, 16));
    label->setAlignment(Qt::AlignHCenter);
    return {MakeSpin(group, edit, {0, 255}, 0, false, QRect(x, 34, 52, 22)),
            MakeVerticalSlider(group, slider, 0, 255, 0, QRect(x + 15, 60, 22, 132)),
            MakeToggle(group, toggle, QRect(x + 4, 196, 44, 24))};
}

} // namespace

QWidget *TfmMain::BuildRgbPage()
{
    auto *page = new QWidget;

    auto *rgb = new QGroupBox(QStringLiteral("RGB"), page);
    rgb->setObjectName(QStringLiteral("AdvGroupBox1"));
    rgb->setGeometry(4, 2, 176, 228);
    const struct {
        ColourPair &pair;
        bool &guard;
        const char *caption, *edit, *slider, *toggle;
    } colours[] = {
        {Red, AdjustingRed, "Red", "edRed", "slRed", "btToggleRed"},
        {Green, AdjustingGreen, "Green", "edGreen", "slGreen", "btToggleGreen"},
        {Blue, AdjustingBlue, "Blue", "edBlue", "slBlue", "btToggleBlue"},
    };
    int offset = 0;
    for (const auto &c : colours) {
        LevelColumn column = MakeLevelColumn(rgb, 6 + offset * 56, QString::fromLatin1(c.caption),
                                             c.edit, c.slider, c.toggle);
        c.pair = ColourPair{column.edit, column.slider, column.toggle, &c.guard, offset++};
    }

    auto *single = new QGroupBox(QStringLiteral("Single"), page);
    single->setObjectName(QStringLiteral("AdvGroupBox2"));
    single->setGeometry(184, 2, 68, 228);
    LevelColumn column = MakeLevelColumn(single, 8, QStringLiteral("Intensity"), "edIntensity",
                                         "slIntensity", "btToggleIntensity");
    edIntensity = column.edit;
    slIntensity = column.slider;
    btToggleIntensity = column.toggle;

    connect(Red.slider, &QSlider::valueChanged, this, &TfmMain::slRedChange);
    connect(Green.slider, &QSlider::valueChanged, this, &TfmMain::slGreenChange);
    connect(Blue.slider, &QSlider::valueChanged, this, &TfmMain::slBlueChange);
    connect(Red.edit, &QSpinBox::valueChanged, this, &TfmMain::edRedChange);
    connect(Green.edit, &QSpinBox::valueChanged, this, &TfmMain::edGreenChange);
    connect(Blue.edit, &QSpinBox::valueChanged, this, &TfmMain::edBlueChange);
    connect(slIntensity, &QSlider::valueChanged, this, &TfmMain::slIntensityChange);
    connect(edIntensity, &QSpinBox::valueChanged, this, &TfmMain::edIntensityChange);
    connect(Red.toggle, &QPushButton::clicked, this, &TfmMain::btToggleRedClick);
    connect(Green.toggle, &QPushButton::clicked, this, &TfmMain::btToggleGreenClick);
    connect(Blue.toggle, &QPushButton::clicked, this, &TfmMain::btToggleBlueClick);
    connect(btToggleIntensity, &QPushButton::clicked, this, &TfmMain::btToggleIntensityClick);

    BuildAdapterGroup(page);
    BuildSettingsPanel(page);
    return page;
}

void TfmMain::ColourSliderChange(ColourPair &pair)
{
    if (!*pair.guard) {
        *pair.guard = true;
        pair.edit->setValue(pair.slider->value());
        *pair.guard = false;
    }
    // While the single pair moves all colours, it alone writes the range.
    if (!AdjustingIntensity)
        FillColourSeries(RgbLevels, static_cast<TRgbColour>(pair.offset), StartChannel,
                         EndChannel, static_cast<uint8_t>(pair.slider->value()));
    RefreshUniverseView();
}

void TfmMain::ColourEditChange(ColourPair &pair)
{
    if (*pair.guard)
        return;
    *pair.guard = true;
    pair.slider->setValue(pair.edit->value()); // its change writes the channels
    *pair.guard = false;
}

void TfmMain::slIntensityChange()
{
    const int level = slIntensity->value();
    if (!AdjustingIntensity) {
        AdjustingIntensity = true;
        edIntensity->setValue(level);
        Red.edit->setValue(level);
        Green.edit->setValue(level);
        Blue.edit->setValue(level);
        AdjustingIntensity = false;
    }
    FillRange(RgbLevels, StartChannel, EndChannel, static_cast<uint8_t>(level));
    RefreshUniverseView();
}

void TfmMain::edIntensityChange()
{
    if (AdjustingIntensity)
        return;
    AdjustingIntensity = true;
    slIntensity->setValue(edIntensity->value());
    Red.edit->setValue(slIntensity->value());
    Green.edit->setValue(slIntensity->value());
    Blue.edit->setValue(slIntensity->value());
    AdjustingIntensity = false;
}

void TfmMain::ToggleEdit(QSpinBox *edit)
{
    edit->setValue(ToggleLevel(edit->value()));
    RefreshUniverseView();
}

void TfmMain::btToggleRedClick() { ToggleEdit(Red.edit); }
void TfmMain::btToggleGreenClick() { ToggleEdit(Green.edit); }
void TfmMain::btToggleBlueClick() { ToggleEdit(Blue.edit); }
void TfmMain::btToggleIntensityClick() { ToggleEdit(edIntensity); }
