// SPDX-License-Identifier: Apache-2.0
// What the control pages ask of the window they sit in, one small interface
// per page. The window implements them; a page knows nothing else of it.
// User-interface thread only.
#pragma once

#include "core/adapter_connection.h"

#include <QMessageBox>

#include <vector>

// The "RGB / Single" page and the faders.
class LevelPageHost {
public:
    // Redraws the channel data window from the live frame, when it is visible.
    virtual void RefreshUniverseView() = 0;

protected:
    ~LevelPageHost() = default;
};

// The chaser.
class ChaserHost {
public:
    // Whether the chaser's page is the page in front.
    virtual bool ChaserInFront() const = 0;
    // Re-labels the faders from FaderStart, then redraws as RefreshUniverseView.
    virtual void UpdateFaderPage() = 0;

protected:
    ~ChaserHost() = default;
};

// The output settings panel.
class SettingsPanelHost {
public:
    virtual void RefreshUniverseView() = 0;
    // Refills the channel data window's status bar, visible or not.
    virtual void RefreshUniverseStatus() = 0;
    // A modal question centred over the main window; the button that closed it.
    virtual QMessageBox::StandardButton ConfirmDialog(const QString &message,
                                                      QMessageBox::Icon kind,
                                                      QMessageBox::StandardButtons buttons) = 0;
    // The defaults were restored: pages that show them follow.
    virtual void SettingsRestored() = 0;

protected:
    ~SettingsPanelHost() = default;
};

// The adapter group: the output it opens and closes.
class OutputControl {
public:
    virtual bool OutputOpen() const = 0;
    // Opens the adapter and starts frames; a failure is reported to the
    // operator and leaves the output closed.
    virtual void OpenOutput(const AdapterRow &adapter) = 0;
    // Closes the open adapter; nothing when none is open.
    virtual void CloseOutput() = 0;
    // The list was made again (for the debug log).
    virtual void AdaptersListed(const std::vector<AdapterRow> &rows) = 0;

protected:
    ~OutputControl() = default;
};
