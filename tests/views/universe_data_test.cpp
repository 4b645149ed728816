// SPDX-License-Identifier: Apache-2.0
#include "views/universe_data.h"

#include "core/global.h"
#include "test_helpers.h"
#include "views/status_panel.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Highlighted panel texts begin with this prefix, so the expected strings for yellow panels are
// built with it.
const QString Prefix = QString::fromUtf16(HighlightPrefix);

// The rows show format 0 as decimal, 1 as two-digit upper-case hex and 2 as percent. Any other
// format, including 3, 255 and -1, gives a null QString and leaves the cell unchanged.
TEST(CellText, EachFormat)
{
    struct Row {
        int level;
        int format;
        const char *text; // nullptr: the cell is left alone
    };
    // Percent rows follow level*100/255 rounded: 1 gives 0.39, so 0; 2 gives 0.78, so 1; 127 gives
    // 49.8 and 128 gives 50.2, both 50; 254 gives 99.6, so 100.
    const Row rows[] = {
        {0, 0, "0"},     {10, 0, "10"},    {127, 0, "127"},    {255, 0, "255"},   {0, 1, "00"},
        {10, 1, "0A"},   {127, 1, "7F"},   {255, 1, "FF"},     {0, 2, "0"},       {1, 2, "0"},
        {2, 2, "1"},     {10, 2, "4"},     {127, 2, "50"},     {128, 2, "50"},    {254, 2, "100"},
        {255, 2, "100"}, {10, 3, nullptr}, {10, 255, nullptr}, {10, -1, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level << " format " << row.format);
        const QString text = CellText(static_cast<uint8_t>(row.level), row.format);
        if (row.text)
            EXPECT_EQ(text.toStdString(), row.text);
        else
            EXPECT_TRUE(text.isNull());
    }
}

// The whole byte range is checked against std::lround. No level lands exactly on a half, so the
// rounding mode of ties is never tested.
TEST(CellText, PercentRoundsToNearestForEveryLevel)
{
    for (int v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(LevelPercent(v), std::lround(v * 100.0 / 255.0));
    }
}

// A new window per test, built after the state reset, keeps grid contents and status panels
// independent between tests.
class UniverseDataWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        ApplyDefaultSettings();
        window = std::make_unique<TfmUniverseData>();
        grid = window->findChild<QTableView *>(QStringLiteral("grUniverseData"));
        ASSERT_NE(grid, nullptr);
    }

    // Waiting for exposure ensures the show-time refill has run before cells or panels are read.
    void Show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The model index under a row header and a column header, as the
    // operator reads them.
    QModelIndex Cell(const QString &rowHeader, const QString &columnHeader) const
    {
        // Headers are matched by text and the last match wins. An unmatched header leaves -1 and
        // gives an invalid index. The channel is row*16 + column + 1, so "06x"/"3" is 6*16 + 3 + 1
        // = 100 and "1Fx"/"F" is 512.
        const QAbstractItemModel *model = grid->model();
        int row = -1;
        int column = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->headerData(r, Qt::Vertical).toString() == rowHeader)
                row = r;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == columnHeader)
                column = c;
        return model->index(row, column);
    }

    std::string CellText(const char *rowHeader, const char *columnHeader) const
    {
        const QModelIndex index =
            Cell(QString::fromLatin1(rowHeader), QString::fromLatin1(columnHeader));
        // An invalid index is a failure here; its data converts to an empty string.
        EXPECT_TRUE(index.isValid()) << rowHeader << "/" << columnHeader;
        return index.data().toString().toStdString();
    }

    QWidget *Panel(int i) const
    {
        return window->findChild<QWidget *>(QStringLiteral("StatusPanel%1").arg(i));
    }

    std::string PanelText(int i) const
    {
        // The panelText property is read, so highlighted panels include the highlight prefix in
        // the compared text.
        return Panel(i)->property("panelText").toString().toStdString();
    }

    bool PanelDrawnYellow(int i) const
    {
        // The colour is sampled at pixel (2,2) of the rendered panel, near its corner, where a
        // highlighted panel is expected to be yellow.
        const QImage image = Panel(i)->grab().toImage();
        return image.pixelColor(2, 2) == QColor(255, 255, 0);
    }

    void ReleaseMouseOn(const QModelIndex &index)
    {
        // Scrolling first keeps the cell's visualRect inside the viewport. Only a release is sent,
        // with no press.
        grid->scrollTo(index);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }

    std::unique_ptr<TfmUniverseData> window;
    QTableView *grid = nullptr;
};

// Before any refresh the panels show placeholder texts at fixed pixel widths. Only direct children
// of the bar are counted, which should be exactly seven.
TEST_F(UniverseDataWindow, PanelsBeforeTheFirstRefresh)
{
    const QWidget *bar = window->findChild<QWidget *>(QStringLiteral("StatusBar"));
    ASSERT_NE(bar, nullptr);
    const char *texts[] = {
        "Start Code -- Dec", "Channel ---", "--- Dec", "-- Hex", "---%", "Frame Size ---", ""};
    const int widths[] = {105, 75, 50, 45, 40, 90, 50};
    const auto panels = bar->findChildren<TStatusPanel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panels[i]->objectName(), QStringLiteral("StatusPanel%1").arg(i));
        EXPECT_EQ(panels[i]->text().toStdString(), texts[i]);
        EXPECT_EQ(panels[i]->width(), widths[i]);
    }
}

// UpdateGrid refreshes an unshown window. The current cell stays on channel 1, so the status
// panels read 10 in every notation: "10 Dec", "0A Hex" and "4%".
TEST_F(UniverseDataWindow, FirstAndLastChannelInEachFormat)
{
    OutputFrame.Set(1, 10);
    OutputFrame.Set(512, 255);
    struct Row {
        int format;
        const char *first;
        const char *last;
        const char *zero;
    };
    const Row rows[] = {{0, "10", "255", "0"}, {1, "0A", "FF", "00"}, {2, "4", "100", "0"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        DisplayFormat = static_cast<uint8_t>(row.format);
        window->UpdateGrid();
        EXPECT_EQ(CellText("00x", "0"), row.first);
        EXPECT_EQ(CellText("1Fx", "F"), row.last);
        EXPECT_EQ(CellText("00x", "1"), row.zero);
        // The status line shows every notation whatever the format.
        EXPECT_EQ(PanelText(1), "Channel 1");
        EXPECT_EQ(PanelText(2), "10 Dec");
        EXPECT_EQ(PanelText(3), "0A Hex");
        EXPECT_EQ(PanelText(4), "4%");
    }
}

// Showing alone fills the grid without calling UpdateGrid; channel 16 sits in row "00x", column
// "F".
TEST_F(UniverseDataWindow, ShowingRefills)
{
    OutputFrame.Set(16, 77);
    Show();
    EXPECT_EQ(CellText("00x", "F"), "77");
    EXPECT_EQ(PanelText(0), "Start Code 0 Dec");
    EXPECT_EQ(PanelText(1), "Channel 1");
}

TEST_F(UniverseDataWindow, StatusFollowsTheCurrentCellByKeyboardAndMouse)
{
    OutputFrame.Set(17, 33);
    OutputFrame.Set(18, 34);
    OutputFrame.Set(512, 255);
    Show();
    ASSERT_EQ(PanelText(1), "Channel 1");

    // Down moves one row, which is 16 channels: from channel 1 to 17. Right then moves on to 18.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex(), Cell(QStringLiteral("01x"), QStringLiteral("0")));
    EXPECT_EQ(PanelText(1), "Channel 17");
    EXPECT_EQ(PanelText(2), "33 Dec");
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(PanelText(1), "Channel 18");

    ReleaseMouseOn(grid->currentIndex()); // a release on the current cell refreshes too
    EXPECT_EQ(PanelText(2), "34 Dec");

    const QModelIndex last = Cell(QStringLiteral("1Fx"), QStringLiteral("F"));
    grid->scrollTo(last);
    // A full click on the last cell, channel 512, moves the current cell and refreshes all four
    // level panels.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(last).center());
    EXPECT_EQ(PanelText(1), "Channel 512");
    EXPECT_EQ(PanelText(2), "255 Dec");
    EXPECT_EQ(PanelText(3), "FF Hex");
    EXPECT_EQ(PanelText(4), "100%");
}

TEST_F(UniverseDataWindow, CellsNameTheirChannelAndLevelAndThoseNotSentAreGreyed)
{
    OutputFrame.Set(100, 255);
    OutputFrame.Set(1, 7);
    Show();
    const QModelIndex ch100 = Cell(QStringLiteral("06x"), QStringLiteral("3"));
    const QModelIndex ch1 = Cell(QStringLiteral("00x"), QStringLiteral("0"));
    EXPECT_EQ(ch100.data(Qt::ToolTipRole).toString(), "Channel 100: 255, FF, 100%");
    EXPECT_EQ(ch1.data(Qt::ToolTipRole).toString(), "Channel 1: 7, 07, 3%");

    // Only greyed cells return a ForegroundRole value. The index is built from the channel as row
    // (c-1)/16 and column (c-1)%16.
    auto greyed = [&] {
        std::vector<int> channels;
        for (int c = 1; c <= 512; ++c) {
            const QModelIndex i = grid->model()->index((c - 1) / 16, (c - 1) % 16);
            if (i.data(Qt::ForegroundRole).isValid())
                channels.push_back(c);
        }
        return channels;
    };
    EXPECT_TRUE(greyed().empty());
    // With LimitLength on, channels past EndChannel are greyed: 501 to 512 for 500, and 25 to 512
    // for 24. Turning the limit off clears them all.
    LimitLength = true;
    EndChannel = 500;
    window->UpdateGrid();
    EXPECT_EQ(greyed(), Series(501, 1, 512));
    EndChannel = 24;
    window->UpdateGrid();
    EXPECT_EQ(greyed(), Series(25, 1, 512));
    LimitLength = false;
    window->UpdateGrid();
    EXPECT_TRUE(greyed().empty());
}

TEST_F(UniverseDataWindow, HighlightedPanels)
{
    struct Row {
        const char *name;
        int startCode;
        bool limit;
        int endChannel;
        std::string startText;
        bool startYellow;
        std::string sizeText;
        bool sizeYellow;
    };
    // The frame size counts the start code, so EndChannel 100 gives 101 and full length gives 513.
    // Only a non-zero start code or a limit below 512 is highlighted.
    const Row rows[] = {
        {"plain", 0, false, 512, "Start Code 0 Dec", false, "Frame Size 513", false},
        {"start code", 204, false, 100, Prefix.toStdString() + "Start Code 204 Dec", true,
         "Frame Size 513", false},
        {"short frame", 0, true, 100, "Start Code 0 Dec", false,
         Prefix.toStdString() + "Frame Size 101", true},
        {"limit at full length", 0, true, 512, "Start Code 0 Dec", false, "Frame Size 513", false},
    };
    Show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        OutputFrame.SetStartCode(static_cast<uint8_t>(row.startCode));
        LimitLength = row.limit;
        EndChannel = row.endChannel;
        // UpdateStatusBar refreshes the panels without touching the grid. Panel 6 stays empty in
        // every case.
        window->UpdateStatusBar();
        EXPECT_EQ(PanelText(0), row.startText);
        EXPECT_EQ(PanelDrawnYellow(0), row.startYellow);
        EXPECT_EQ(PanelText(5), row.sizeText);
        EXPECT_EQ(PanelDrawnYellow(5), row.sizeYellow);
        EXPECT_EQ(PanelText(6), "");
    }
}

TEST_F(UniverseDataWindow, UnknownFormatKeepsCellsButRefillsStatus)
{
    OutputFrame.Set(1, 10);
    DisplayFormat = 1;
    window->UpdateGrid();
    ASSERT_EQ(CellText("00x", "0"), "0A");

    OutputFrame.Set(1, 200);
    OutputFrame.SetStartCode(5);
    // Format 3 leaves the cell at its old "0A" even though the level is now 200, while the status
    // panels still show the new level and the highlighted start code 5.
    DisplayFormat = 3;
    window->UpdateGrid();
    EXPECT_EQ(CellText("00x", "0"), "0A");
    EXPECT_EQ(PanelText(0), Prefix.toStdString() + "Start Code 5 Dec");
    EXPECT_EQ(PanelText(2), "200 Dec");
}

TEST_F(UniverseDataWindow, SizeLimitsHold)
{
    Show();
    EXPECT_EQ(window->size(), QSize(TfmUniverseData::DesignWidth, TfmUniverseData::DesignHeight));
    // An 800x40 request is clamped: the width stays at DesignWidth and the height rises to
    // MinHeight.
    window->resize(800, 40);
    EXPECT_EQ(window->width(), TfmUniverseData::DesignWidth);
    EXPECT_EQ(window->height(), TfmUniverseData::MinHeight);
    // Every value column stays in view beside the header column.
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
}

TEST_F(UniverseDataWindow, CloseBoxOnlyHides)
{
    Show();
    QSignalSpy closed(window.get(), &TfmUniverseData::closedByUser);
    // close() reports success and emits closedByUser once, but the window is only hidden and can
    // be shown again.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 1);
    Show();
    EXPECT_TRUE(window->isVisible());
}

} // namespace
