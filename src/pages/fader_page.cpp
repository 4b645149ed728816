// The "Faders" page: twelve faders over a window of twelve channels that
// starts at FaderStart, and all 512 channels on or off at once.
#include "app/main.h"
#include "pages/controls.h"
#include "pages/level_fill.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

QWidget *TfmMain::BuildFadersPage()
{
    auto *page = new QWidget;
    MakeLabel(page, QStringLiteral("Start"), QRect(8, 8, 34, 22));
    edFaderStart = MakeSpin(page, "edFaderStart", {MinFaderStart, MaxFaderStart, 1, FaderCount}, 1,
                            false, QRect(42, 8, 60, 22));
    auto *on = new QPushButton(QStringLiteral("All Faders On"), page);
    on->setObjectName(QStringLiteral("btAllFadersOn"));
    on->setGeometry(370, 6, 100, 26);
    auto *off = new QPushButton(QStringLiteral("All Faders Off"), page);
    off->setObjectName(QStringLiteral("btAllFadersOff"));
    off->setGeometry(474, 6, 100, 26);

    for (int i = 0; i < FaderCount; ++i) {
        const int tag = i + 1;
        const int x = 6 + i * 47;
        const QByteArray n = QByteArray::number(tag);
        laFader[i] = MakeLabel(page, QString::number(tag), QRect(x, 38, 44, 16),
                               QByteArray("laFader" + n).constData());
        laFader[i]->setAlignment(Qt::AlignHCenter);
        QFont bold = laFader[i]->font();
        bold.setBold(true);
        laFader[i]->setFont(bold);
        edFader[i] = MakeSpin(page, QByteArray("edFader" + n).constData(), {0, 255}, 0, false,
                              QRect(x, 56, 44, 22));
        slFader[i] = MakeVerticalSlider(page, QByteArray("slFader" + n).constData(), 0, 255, 0,
                                        QRect(x + 11, 82, 22, 118));
        btToggle[i] = MakeToggle(page, QByteArray("btToggle" + n).constData(),
                                 QRect(x + 2, 204, 40, 24));
        for (QWidget *w : {static_cast<QWidget *>(edFader[i]), static_cast<QWidget *>(slFader[i]),
                           static_cast<QWidget *>(btToggle[i])})
            w->setProperty("tag", tag);
        connect(edFader[i], &QSpinBox::valueChanged, this, [this, tag] { edFaderChange(tag); });
        connect(slFader[i], &QSlider::valueChanged, this, [this, tag] { slFaderChange(tag); });
        connect(btToggle[i], &QPushButton::clicked, this, [this, tag] { btToggleClick(tag); });
    }
    connect(edFaderStart, &QSpinBox::valueChanged, this, &TfmMain::edFaderStartChange);
    connect(on, &QPushButton::clicked, this, &TfmMain::btAllFadersOnClick);
    connect(off, &QPushButton::clicked, this, &TfmMain::btAllFadersOffClick);
    return page;
}

void TfmMain::edFaderChange(int tag)
{
    if (AdjustingFaderSlider)
        return;
    AdjustingFaderEdit = true;
    const int level = edFader[tag - 1]->value();
    slFader[tag - 1]->setValue(level);
    WriteLevel(FaderLevels, FaderStart + tag - 1, static_cast<uint8_t>(level));
    RefreshUniverseView();
    AdjustingFaderEdit = false;
}

void TfmMain::slFaderChange(int tag)
{
    if (AdjustingFaderEdit)
        return;
    AdjustingFaderSlider = true;
    const int level = slFader[tag - 1]->value();
    edFader[tag - 1]->setValue(level);
    WriteLevel(FaderLevels, FaderStart + tag - 1, static_cast<uint8_t>(level));
    RefreshUniverseView();
    AdjustingFaderSlider = false;
}

void TfmMain::btToggleClick(int tag)
{
    QSpinBox *edit = edFader[tag - 1];
    edit->setValue(ToggleLevel(edit->value()));
    RefreshUniverseView();
}

void TfmMain::SetAllFaders(uint8_t level)
{
    FillAllChannels(FaderLevels, level);
    for (QSlider *slider : slFader)
        slider->setValue(level);
    RefreshUniverseView();
}

void TfmMain::edFaderStartChange()
{
    FaderStart = edFaderStart->value();
    UpdateFaderLabels();
    UpdateFaderValues();
}

void TfmMain::UpdateFaderLabels()
{
    for (int i = 0; i < FaderCount; ++i)
        laFader[i]->setText(QString::number(FaderStart + i));
}

void TfmMain::UpdateFaderValues()
{
    for (int i = 0; i < FaderCount; ++i) {
        const int channel = FaderStart + i;
        if (channel >= MinChannel && channel <= MaxChannel)
            edFader[i]->setValue(FaderLevels[channel]);
    }
}

void TfmMain::UpdateFaderPage()
{
    UpdateFaderLabels();
    RefreshUniverseView();
}

void TfmMain::ShowFaderStart()
{
    // FaderStart changed outside the page (settings file, "Defaults"): the
    // start edit, labels and faders follow it. Another page feeds the live
    // frame then, so the faders only show their levels and write nothing.
    {
        const QSignalBlocker quiet(edFaderStart);
        edFaderStart->setValue(FaderStart);
    }
    UpdateFaderLabels();
    for (int i = 0; i < FaderCount; ++i) {
        const int channel = FaderStart + i;
        const int level =
            channel >= MinChannel && channel <= MaxChannel ? FaderLevels[channel] : 0;
        const QSignalBlocker quietEdit(edFader[i]);
        const QSignalBlocker quietSlider(slFader[i]);
        edFader[i]->setValue(level);
        slFader[i]->setValue(level);
    }
}
