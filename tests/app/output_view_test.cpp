// SPDX-License-Identifier: Apache-2.0
#include "main_window_fixture.h"

#include "core/global.h"
#include "test_helpers.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace {

class OutputView : public MainWindowTest {
protected:
    QString Item(const char *name) { return Find<QLabel>(name)->text(); }
    // isVisibleTo(window) asks whether the label would be seen within the main window, which is
    // not the same as whether the window itself is shown.
    bool Shown(const char *name) { return Find<QLabel>(name)->isVisibleTo(window.get()); }
    // The data bytes of the last frame written ("DMX Open": one write a frame).
    std::vector<uint8_t> LastFrame()
    {
        // The calls are walked from the newest back. A 513-byte FT_Write is one whole frame, with
        // the start code in byte 0 and channels 1..512 after it. An empty vector means no frame
        // was written.
        const auto calls = driver.Calls();
        for (auto c = calls.rbegin(); c != calls.rend(); ++c)
            if (c->name == "FT_Write" && c->bytes.size() == 513)
                return c->bytes;
        return {};
    }
    size_t FramesWritten()
    {
        size_t n = 0;
        // The bool adds as 0 or 1, so only full-frame writes are counted.
        for (const auto &c : driver.Calls())
            n += c.name == "FT_Write" && c.bytes.size() == 513;
        return n;
    }
    bool WaitForFrames(size_t more)
    {
        // The target is relative to the count already written, so `more` means frames still to
        // come, not a total.
        const size_t target = FramesWritten() + more;
        return QTest::qWaitFor([&] { return FramesWritten() >= target; }, 10000);
    }
    void OpenAdapter()
    {
        // One adapter is listed, and the status bar later names it as running in the
        // one-write-a-frame mode.
        driver.adapters = {{"FT232R USB UART", "A1"}};
        Open();
        Find<QAction>("actUSBPort")->trigger();
        ASSERT_TRUE(window->Output().IsOpen());
    }
};

TEST_F(OutputView, TheStatusBarShowsWhatGoesOut)
{
    Open();
    EXPECT_EQ(Item("stState"), "Closed");
    EXPECT_FALSE(Shown("stAdapter"));
    EXPECT_FALSE(Shown("stWarning"));
    // The window is closed and destroyed directly, so that OpenAdapter can build a fresh one on
    // the same folder.
    window->close();
    window.reset();

    OutputView::OpenAdapter();
    ASSERT_TRUE(WaitForFrames(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Item("stState") == "Sending"; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Item("stSlots") == "513 slots"; }, 10000));
    EXPECT_EQ(Item("stAdapter"), "FT232R USB UART (A1), DMX Open");
    EXPECT_TRUE(Item("stRate").endsWith(" fps"));
    // Only the start of the break timing is fixed; its digits after "1." vary from run to run.
    EXPECT_TRUE(Item("stTiming").startsWith("break 1.")) << Item("stTiming").toStdString();
    EXPECT_FALSE(Shown("stFailures"));

    // The guard rails name what leaves the standard, and change nothing.
    OutputFrame.SetStartCode(0xCC);
    // A non-zero start code raises the warning, but the frame still goes out with 0xCC in byte 0,
    // so the warning changes nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("stWarning"); }, 10000));
    EXPECT_TRUE(Item("stWarning").endsWith("start code 0xCC"));
    EXPECT_NE(Find<QLabel>("stWarning")->toolTip().indexOf("RDM"), -1);
    ASSERT_TRUE(WaitForFrames(1));
    EXPECT_EQ(LastFrame()[0], 0xCC);
    OutputFrame.SetStartCode(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Shown("stWarning"); }, 10000));

    // Failures are switched on until the status bar shows them, then switched off again with the
    // same second argument before TearDown.
    driver.FailAtRandom(1.0, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("stFailures"); }, 10000));
    EXPECT_TRUE(Item("stFailures").endsWith(" failed"));
    driver.FailAtRandom(0, 5);
}

TEST_F(OutputView, BlackoutSendsZerosWhileThePagesKeepTheirLevels)
{
    OpenAdapter();
    auto *red = Find<QSlider>("slRed");
    red->setValue(200);
    // Slot 1 is red's first channel in the default range 1..512. Only a non-zero value is required
    // here, not 200 itself.
    const uint8_t level = OutputFrame.Get(1);
    ASSERT_NE(level, 0);
    auto *blackout = Find<QAction>("actBlackout");
    EXPECT_EQ(blackout->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    blackout->trigger();
    ASSERT_TRUE(WaitForFrames(2));
    std::vector<uint8_t> dark(513, 0);
    // Under blackout, all 513 bytes written are zero, the start code included.
    EXPECT_EQ(LastFrame(), dark);
    // Blackout touches only the bytes handed to the driver; the live frame and the slider keep
    // their values.
    EXPECT_EQ(OutputFrame.Get(1), level); // the live frame and the page keep them
    EXPECT_EQ(red->value(), 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Item("stState") == "Blackout"; }, 10000));

    blackout->trigger(); // released: the levels go out again
    ASSERT_TRUE(WaitForFrames(2));
    // Once blackout is released, frames carry the red level again in slot 1.
    EXPECT_EQ(LastFrame()[1], level);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Item("stState") == "Sending"; }, 10000));
}

TEST_F(OutputView, TheTabOfThePageOnTheLineIsMarked)
{
    OpenAdapter();
    auto *pages = Find<QTabWidget>("PageControl");
    // A tab counts as marked when it has an icon, and every marked tab must also carry the
    // tooltip.
    auto marked = [&] {
        std::vector<int> tabs;
        for (int i = 0; i < pages->count(); ++i)
            if (!pages->tabIcon(i).isNull()) {
                tabs.push_back(i);
                EXPECT_EQ(pages->tabToolTip(i), "levels of this page are being sent");
            }
        return tabs;
    };
    // The mark starts on the first tab and follows whichever page is in front.
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked() == std::vector<int>{0}; }, 10000));
    EXPECT_EQ(pages->tabText(0), "RGB / Single"); // the caption stays
    pages->setCurrentIndex(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked() == std::vector<int>{2}; }, 10000));
    // With the port closed nothing is on the line, so every mark is removed.
    Find<QAction>("actUSBPort")->trigger(); // closed: nothing is on the line
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked().empty(); }, 10000));
}

TEST_F(OutputView, TheDebugLogRecordsTheOutputsLife)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open({QStringLiteral("-debug")});
    Find<QAction>("actUSBPort")->trigger();
    ASSERT_TRUE(WaitForFrames(2));
    driver.FailAtRandom(1.0, 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown("stFailures"); }, 10000));
    driver.FailAtRandom(0, 9);
    Close();
    QFile log(SettingsFolder() + "debug.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Each fragment must appear somewhere in the log. The leading spaces and trailing newlines pin
    // the fragments to whole words or record ends.
    for (const char *line : {" start-up: Pelmar ", " settings read from ",
                             " adapters listed (DMX Open): 1; FT232R USB UART (A1)\n",
                             " opened FT232R USB UART (A1), DMX Open\n",
                             " failure streak: FT_SetBreakOn - General IO error... (",
                             " output thread at ", " shutdown\n", " closed; "})
        EXPECT_NE(text.indexOf(QString::fromLatin1(line)), -1) << line << "\n"
                                                               << text.toStdString();
}

} // namespace
