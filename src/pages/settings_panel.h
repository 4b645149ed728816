// SPDX-License-Identifier: Apache-2.0
// The output settings panel: channel range, frame interval, start code,
// length limit, display format and "Defaults". Its handlers copy the
// controls into the shared settings; the spin edits only ever hold values
// inside their ranges, so the settings never take an intermediate value.
// It sits on the "RGB / Single" page, below the adapter group. User-interface
// thread only.
#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class SettingsPanelHost;

class SettingsPanel : public QWidget {
    Q_OBJECT

public:
    // The panel's place on its page.
    static constexpr QRect PageArea{259, 77, 213, 152};

    explicit SettingsPanel(SettingsPanelHost &host, QWidget *page);

    // Fills the controls from the shared settings; none of the handlers
    // changes a setting meanwhile.
    void ShowSettings();

private:
    void SettingChanged();
    void edStartChannelChange();
    void edEndChannelChange();
    void btLoadDefaultsClick();
    void ColourStartCode();

    SettingsPanelHost &Host;
    bool Loading = false;
    QSpinBox *edStartChannel;
    QSpinBox *edEndChannel;
    QSpinBox *edFrameDelay;
    QSpinBox *edStartCode;
    QCheckBox *cbLimitFrameLength;
    QGroupBox *gbDisplayFormat;
    QButtonGroup *DisplayFormatItems;
    QPushButton *btLoadDefaults;
};
