// SPDX-License-Identifier: Apache-2.0
#include "pages/fader_page.h"

#include "pages/controls.h"
#include "pages/level_fill.h"
#include "pages/page_host.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {

// The level of fader i's channel; 0 for a channel outside the universe.
uint8_t LevelOfFader(int i)
{
    // FaderStart + i is the channel under fader i. A window near the end of the universe can reach
    // past MaxChannel, and those faders show 0.
    const int channel = FaderStart + i;
    return channel >= MinChannel && channel <= MaxChannel ? FaderLevels[channel] : 0;
}

} // namespace

FaderPage::FaderPage(LevelPageHost &host, QWidget *parent) : QWidget(parent), Host(host)
{
    setObjectName(QStringLiteral("tsFaders"));
    MakeLabel(this, tr("Start"), QRect(8, 8, 34, 22));
    // The start edit is read-only, so it is only stepped. Its page step of FaderCount makes Page
    // Up and Page Down move the window by one full set of faders.
    edFaderStart = MakeSpin(this, "edFaderStart", {MinFaderStart, MaxFaderStart, 1, FaderCount},
                            MinFaderStart, false, QRect(42, 8, 60, 22));
    auto *on = new QPushButton(tr("All Faders On"), this);
    on->setObjectName(QStringLiteral("btAllFadersOn"));
    on->setGeometry(370, 6, 100, 26);
    auto *off = new QPushButton(tr("All Faders Off"), this);
    off->setObjectName(QStringLiteral("btAllFadersOff"));
    off->setGeometry(474, 6, 100, 26);

    // Each fader column is 44 pixels wide with 3 pixels between columns. The 22-pixel slider at x
    // + 11 and the 40-pixel toggle at x + 2 sit centred in it.
    constexpr int FaderPitch = 47;
    for (int i = 0; i < FaderCount; ++i) {
        // tag is the 1-based fader number the handlers take. The label starts as the tag, and
        // UpdateFaderLabels later replaces it with the channel number.
        const int tag = i + 1;
        const int x = 6 + i * FaderPitch;
        const QByteArray n = QByteArray::number(tag);
        laFader[i] = MakeLabel(this, QString::number(tag), QRect(x, 38, 44, 16),
                               QByteArray("laFader" + n).constData());
        laFader[i]->setAlignment(Qt::AlignHCenter);
        QFont bold = laFader[i]->font();
        bold.setBold(true);
        laFader[i]->setFont(bold);
        auto *edit = MakeSpin(this, QByteArray("edFader" + n).constData(), {0, 255}, 0, false,
                              QRect(x, 56, 44, 22));
        auto *slider = MakeVerticalSlider(this, QByteArray("slFader" + n).constData(), 0, 255, 0,
                                          QRect(x + 11, 82, 22, 118));
        auto *toggle =
            MakeToggle(this, QByteArray("btToggle" + n).constData(), QRect(x + 2, 204, 40, 24));
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(slider),
                           static_cast<QWidget *>(toggle)})
            w->setProperty("tag", tag);
        // The pair has unit 1, so the edit and the slider show the same 0..255 level.
        Faders[i] = GuardedPair(edit, slider);
        // Each lambda captures tag by value, so each handler knows which fader raised it.
        connect(edit, &QSpinBox::valueChanged, this, [this, tag] { edFaderChange(tag); });
        connect(slider, &QSlider::valueChanged, this, [this, tag] { slFaderChange(tag); });
        connect(toggle, &QPushButton::clicked, this, [this, tag] { btToggleClick(tag); });
    }
    connect(edFaderStart, &QSpinBox::valueChanged, this, &FaderPage::edFaderStartChange);
    connect(on, &QPushButton::clicked, this, &FaderPage::btAllFadersOnClick);
    connect(off, &QPushButton::clicked, this, &FaderPage::btAllFadersOffClick);
}

// A change started on either control moves the partner and writes the
// channel once: the track bar's change writes, whichever side began.
void FaderPage::slFaderChange(int tag)
{
    // If a drag began here, EditFollows moves the edit, and the edit's handler then calls
    // SliderFollows, which the guard turns back. If the edit began, this handler runs inside
    // SliderFollows and EditFollows returns at once. Either way the level is written here only
    // once.
    GuardedPair &fader = Faders[tag - 1];
    fader.EditFollows();
    // The slider's value is what gets written. WriteLevel drops a channel outside 1..512.
    WriteLevel(FaderLevels, FaderStart + tag - 1, static_cast<uint8_t>(fader.Slider()->value()));
    Host.RefreshUniverseView();
}

void FaderPage::btToggleClick(int tag)
{
    QSpinBox *edit = Faders[tag - 1].Edit();
    // Setting the edit runs the same chain as typing: the slider follows and slFaderChange writes
    // the level. For example, 200 becomes 0 and 100 becomes 255. Nothing fires if the value is
    // unchanged.
    edit->setValue(ToggleLevel(edit->value()));
    Host.RefreshUniverseView();
}

void FaderPage::SetAllFaders(uint8_t level)
{
    // All 512 channels are written first, so channels outside the window change too. Each slider
    // that then moves writes its own channel again with the same level, and its edit follows.
    FillAllChannels(FaderLevels, level);
    for (const GuardedPair &fader : Faders)
        fader.Slider()->setValue(level);
    Host.RefreshUniverseView();
}

void FaderPage::edFaderStartChange()
{
    FaderStart = edFaderStart->value();
    UpdateFaderLabels();
    // UpdateFaderValues sets each edit. Each edit that changes runs the chain down to
    // slFaderChange, so the new window's levels are written again into FaderLevels and the live
    // frame.
    UpdateFaderValues();
}

void FaderPage::UpdateFaderLabels()
{
    for (int i = 0; i < FaderCount; ++i)
        laFader[i]->setText(QString::number(FaderStart + i));
}

void FaderPage::UpdateFaderValues()
{
    for (int i = 0; i < FaderCount; ++i) {
        const int channel = FaderStart + i;
        // A fader whose channel lies outside the universe keeps the value it showed before.
        if (channel >= MinChannel && channel <= MaxChannel)
            Faders[i].Edit()->setValue(FaderLevels[channel]);
    }
}

void FaderPage::UpdateFaderPage()
{
    UpdateFaderLabels();
    Host.RefreshUniverseView();
}

void FaderPage::ShowFaderStart()
{
    // Another page feeds the live frame then, so the faders only show
    // their levels and write nothing.
    {
        // The signals are blocked, so setting the start does not run edFaderStartChange and its
        // writes.
        const QSignalBlocker quiet(edFaderStart);
        edFaderStart->setValue(FaderStart);
    }
    UpdateFaderLabels();
    // With both controls blocked, neither follows the other, so each one is set by hand to the
    // same level.
    for (int i = 0; i < FaderCount; ++i) {
        const QSignalBlocker quietEdit(Faders[i].Edit());
        const QSignalBlocker quietSlider(Faders[i].Slider());
        Faders[i].Edit()->setValue(LevelOfFader(i));
        Faders[i].Slider()->setValue(LevelOfFader(i));
    }
}
