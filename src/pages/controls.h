// SPDX-License-Identifier: Apache-2.0
// Small builders for the controls the pages share, so every spin edit,
// track bar and toggle button is made the same way.
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QWidget;

struct SpinRange {
    int min;
    int max;
    int step = 1;
    int pageStep = 0; // 0: none
};

// typing: whether the text can be typed into, or only stepped.
QSpinBox *MakeSpin(QWidget *parent, const char *name, SpinRange range, int value, bool typing,
                   QRect geometry);
QSlider *MakeVerticalSlider(QWidget *parent, const char *name, int min, int max, int value,
                            QRect geometry);
QPushButton *MakeToggle(QWidget *parent, const char *name, QRect geometry);
QLabel *MakeLabel(QWidget *parent, const QString &text, QRect geometry, const char *name = nullptr);

// Sets the caption of every control under root that has no room for it at
// its font (a larger desktop font) a little smaller, down to a readable
// least; group titles shrink alone, their controls keep the font they had.
// Controls whose captions fit are left as they are, so at the font the
// layout was drawn for nothing changes.
void ShrinkCaptionsToFit(QWidget *root);
