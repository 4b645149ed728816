// SPDX-License-Identifier: Apache-2.0
// The channel data window: the 512 levels of the live frame as a 32 x 16
// table in the chosen display format, and a status line with the start code,
// the current channel's level in three notations and the frame size.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include "core/global.h"

#include <array>
#include <cstdint>

class QTableView;
class TStatusPanel;

inline constexpr int GridValueRows = 32;
inline constexpr int GridValueColumns = 16;
inline constexpr int StatusPanelCount = 7;

// A level as a percentage of full, rounded to the nearest whole number.
constexpr int LevelPercent(int level)
{
    return (level * 100 + 127) / 255;
}

// Text of a grid cell for a level. Display formats: 0 decimal, 1 hex, 2
// percent; any other format gives a null string (the cell keeps its text).
QString CellText(uint8_t level, int displayFormat);

// Header texts of value row 0..31 ("00x".."1Fx") and value column 0..15.
QString RowHeaderText(int row);
QString ColumnHeaderText(int column);

// Texts of status panels 0..5 for a channel, its level, the start code and
// the frame length settings.
std::array<QString, 6> StatusPanelTexts(int channel, uint8_t level, uint8_t startCode,
                                        bool limitLength, int endChannel);

// A cell's tooltip: "Channel 100: 255, FF, 100%".
QString CellToolTip(int channel, uint8_t level);

// The 512 cells behind the grid. Each cell keeps what it shows as a small
// id, so that a refill writes 512 numbers. User-interface thread only.
class TUniverseModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TUniverseModel(QObject *parent = nullptr);

    // Rewrites every cell from the live frame in a display format; a format
    // outside 0..2 leaves the cells alone.
    void Refill(int displayFormat);

    // What a cell shows: display format * 256 + level, or BlankCell before
    // the first refill.
    static constexpr uint16_t BlankCell = 0xFFFF;
    uint16_t CellId(const QModelIndex &index) const
    {
        return cells_[index.row() * GridValueColumns + index.column()];
    }
    // The text of a cell id.
    static const QString &IdText(uint16_t id);
    static int ChannelOf(const QModelIndex &index)
    {
        return index.row() * GridValueColumns + index.column() + 1;
    }
    // Whether the next frames carry this channel (not beyond EndChannel
    // with "Limit Length").
    static bool ChannelSent(int channel) { return !LimitLength || channel <= EndChannel; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::array<uint16_t, GridValueRows * GridValueColumns> cells_;
};

// User-interface thread only.
class TfmUniverseData : public QWidget {
    Q_OBJECT

public:
    // Designed client size. The window's outer width is 620 with the 8-pixel
    // sizeable tool-window border; the border belongs to the window manager,
    // so the client width is what is held fixed.
    static constexpr int DesignWidth = 604;
    static constexpr int DesignHeight = 386;
    static constexpr int MinHeight = 150;

    explicit TfmUniverseData(QWidget *parent = nullptr);

    // Refills all 512 cells, then the status line.
    void UpdateGrid();
    // Refills status panels 0..5 for the current cell.
    void UpdateStatusBar();

signals:
    // The operator closed the window with its close box; it is hidden now.
    void closedByUser();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitHeaderColumn();

    TUniverseModel *model_ = nullptr;
    int sentEnd_ = 0; // the last channel sent, as last drawn
    QTableView *grUniverseData = nullptr;
    QWidget *StatusBar = nullptr;
    std::array<TStatusPanel *, StatusPanelCount> panels_{};
};
