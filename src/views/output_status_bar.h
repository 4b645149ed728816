// SPDX-License-Identifier: Apache-2.0
// The main window's status bar: what goes out, at a glance. One label per
// item, each with an objectName: stState, stAdapter, stRate, stSlots,
// stTiming, stFailures (hidden while 0) and stWarning (amber, hidden while
// what goes out is within DMX512-A). Refreshed from the output session's
// counters by the user-interface thread; the output thread never calls in.
#pragma once

#include "core/output_status.h"

#include <QStatusBar>

class QLabel;

class OutputStatusBar : public QStatusBar {
    Q_OBJECT

public:
    // How often the window refreshes it.
    static constexpr int RefreshMs = 250;

    explicit OutputStatusBar(QWidget *parent = nullptr);

    // Takes a sample of the session's counters and shows the texts.
    void Refresh(const OutputSession &session, bool blackout, const OutputSettingsView &settings);
    // What it shows now.
    const OutputStatusTexts &Texts() const { return texts_; }

private:
    QLabel *AddItem(const char *name, int stretch = 0);

    FrameRateMeter meter_;
    OutputState lastState_ = OutputState::Closed;
    OutputStatusTexts texts_;
    OutputStatusWords words_; // in the operator's language
    QLabel *stState;
    QLabel *stAdapter;
    QLabel *stRate;
    QLabel *stSlots;
    QLabel *stTiming;
    QLabel *stFailures;
    QLabel *stWarning;
};
