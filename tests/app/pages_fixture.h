// SPDX-License-Identifier: Apache-2.0
// The main window for tests of its control pages: page selection, a fresh
// window per table row, and the levels of a buffer grouped for comparison.
#pragma once

#include "main_window_fixture.h"
#include "test_helpers.h"

#include "core/global.h"
#include "views/universe_data.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <map>
#include <vector>

// Channels of a buffer by their level; channels at 0 are left out.
using LevelMap = std::map<int, std::vector<int>>;

inline LevelMap ByLevel(const TPageBuffer &levels)
{
    LevelMap map;
    for (int channel = MinChannel; channel <= MaxChannel; ++channel)
        if (levels[channel] != 0)
            map[levels[channel]].push_back(channel);
    return map;
}

// The live frame as a buffer, slot 0 included.
inline TPageBuffer Frame()
{
    TPageBuffer frame{};
    OutputFrame.CopyTo(frame.data());
    return frame;
}

// Every channel of 1..512 outside the given ones, in order.
inline std::vector<int> AllBut(const std::vector<int> &left)
{
    std::vector<int> channels;
    for (int c = MinChannel; c <= MaxChannel; ++c)
        if (std::find(left.begin(), left.end(), c) == left.end())
            channels.push_back(c);
    return channels;
}

inline std::vector<int> AllChannels()
{
    return Series(MinChannel, 1, MaxChannel);
}

class PagesTest : public MainWindowTest {
protected:
    enum Page { RgbTab = 0, ChaserTab = 1, FadersTab = 2 };

    // Brings a page forward as the operator does with its tab.
    void ShowPage(Page page) { Find<QTabWidget>("PageControl")->setCurrentIndex(page); }

    // A new window on the defaults: no settings file, every level 0.
    void Fresh()
    {
        if (window)
            Close();
        QFile::remove(SettingsFolder() + QStringLiteral("Settings.xml"));
        ResetSharedState();
        Open();
    }

    // The working range, set through the settings panel's edits.
    void SetRange(int start, int end)
    {
        Find<QSpinBox>("edStartChannel")->setValue(start);
        Find<QSpinBox>("edEndChannel")->setValue(end);
        ASSERT_EQ(StartChannel, start);
        ASSERT_EQ(EndChannel, end);
    }

    // The model behind the channel data window's grid: it signals each refill.
    QAbstractItemModel *GridModel() { return Find<QTableView>("grUniverseData")->model(); }

    // Text of a status panel of the channel data window, markup included.
    QString PanelText(int panel)
    {
        const QByteArray name = "StatusPanel" + QByteArray::number(panel);
        QWidget *widget = Find<QWidget>(name.constData());
        return widget ? widget->property("panelText").toString() : QString();
    }
};
