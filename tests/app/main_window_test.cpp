// SPDX-License-Identifier: Apache-2.0
#include "main_window_fixture.h"

#include "core/global.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "views/universe_data.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

TEST_F(MainWindowTest, FirstRunCreatesTheSettingsFolderAndStartsWithDefaults)
{
    // The fixture's settings folder must not exist yet, so this run is a true first run and Open
    // is what creates the folder.
    ASSERT_FALSE(QDir(SettingsFolder()).exists());
    Open();
    EXPECT_TRUE(QDir(SettingsFolder()).exists());
    EXPECT_EQ(window->windowTitle(), "Pelmar Test Source");
    // The client area (tool bar and pages) keeps 587 x 292; the status bar adds its height.
    auto *status = Find<QStatusBar>("OutputStatus");
    // The tool bar and tab pages keep a 587 x 292 client area and the status bar is added below
    // it, so a status bar 20 pixels high gives an expected height of 312.
    EXPECT_EQ(window->size(), QSize(587, 292 + status->height()));
    EXPECT_EQ(Find<QToolBar>("ToolBar")->height(), 30);
    // geometry().bottom() is the last pixel row inside the widget, so adding 1 gives the row where
    // the tab pages end, and that row must be the status bar's top.
    EXPECT_EQ(Find<QTabWidget>("PageControl")->geometry().bottom() + 1, 292);
    EXPECT_EQ(status->geometry().top(), 292);
    // These defaults are globals from core/global.h, read after Open has loaded a settings folder
    // that holds no saved values.
    EXPECT_EQ(StartChannel, 1);
    EXPECT_EQ(EndChannel, 512);
    EXPECT_EQ(FrameDelay, 30);
    EXPECT_EQ(FaderStart, 1);
    auto *pages = Find<QTabWidget>("PageControl");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "RGB / Single");
    EXPECT_EQ(pages->tabText(1), "Chaser");
    EXPECT_EQ(pages->tabText(2), "Faders");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(window->UniverseData()->isVisible());
    EXPECT_FALSE(Find<QAction>("actUniverseData")->isChecked());
    EXPECT_TRUE(Find<QAction>("actDMXOpen")->isChecked());
    EXPECT_EQ(Find<QToolButton>("btViewChannels")->text(), "View Channels");
    EXPECT_EQ(Find<QToolButton>("AdvToolBarButton3")->text(), "About");
    // Close writes Settings.xml, and debug.log exists even on a run without -debug, but it must
    // stay empty.
    Close();
    EXPECT_TRUE(QFile::exists(SettingsFolder() + "Settings.xml"));
    QFile log(SettingsFolder() + "debug.log");
    ASSERT_TRUE(log.exists());
    EXPECT_EQ(log.size(), 0);
}

TEST_F(MainWindowTest, DebugSwitch)
{
    // The switch is matched with its case, so "-Debug" is not taken. It may sit anywhere inside an
    // argument, as in "abc-debugxyz", and in any argument position.
    const struct {
        const char *name;
        QStringList arguments;
        bool debug;
    } cases[] = {
        {"x then -debug", {"x", "-debug"}, true},
        {"-Debug", {"-Debug"}, false},
        {"abc-debugxyz", {"abc-debugxyz"}, true},
        {"none", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // DebugMode is a global that outlives each window, so it is cleared before every Open;
        // otherwise a true left by an earlier row would pass the next.
        DebugMode = false;
        Open(c.arguments);
        EXPECT_EQ(DebugMode, c.debug);
        Close();
    }
}

TEST_F(MainWindowTest, DebugLogKeepsTheRecordsOfAnEarlierRun)
{
    QDir().mkpath(SettingsFolder());
    QFile earlier(SettingsFolder() + "debug.log");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("first run\nsecond line\n");
    earlier.close();
    // With no -debug switch, a run neither truncates nor adds to an existing log, so its bytes
    // read back unchanged.
    Open();
    Close();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "first run\nsecond line\n");
}

TEST_F(MainWindowTest, ASettingsFolderThatCannotBeCreatedCostsNothingButTheSave)
{
    // A file where the company folder should be: no folder can be made.
    QFile blocker(configHome.path() + "/Vestrand");
    // A plain file stands where the settings folder's parent folder would be made, so no folder
    // can be created beneath it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Open();
    EXPECT_TRUE(window->isVisible());
    Close();
    // Start-up reports nothing about the missing folder; exactly one box comes, at Close, when the
    // save fails.
    ASSERT_EQ(messages.size(), 1u); // the failed save, and nothing else
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
}

TEST_F(MainWindowTest, ViewChannelsShowsAndHidesTheChannelDataWindow)
{
    Open();
    auto *button = Find<QToolButton>("btViewChannels");
    auto *action = Find<QAction>("actUniverseData");
    // The tool button drives the checkable action, and the channel data window's visibility
    // follows the action.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window->UniverseData()->isVisible());
    // Its own close box only hides it; the mark stays.
    window->UniverseData()->close();
    EXPECT_FALSE(window->UniverseData()->isVisible());
    EXPECT_TRUE(action->isChecked());
    // The window is hidden but the action is still checked, so this click unchecks it and the
    // window stays hidden; only the next click shows it again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(window->UniverseData()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window->UniverseData()->isVisible());
}

TEST_F(MainWindowTest, ChannelDataWindowReopensWhereItWas)
{
    Open();
    // Triggering checks the action and shows the window; its place and height are then changed so
    // that Close has values to save.
    Find<QAction>("actUniverseData")->trigger();
    window->UniverseData()->move(40, 60);
    window->UniverseData()->resize(window->UniverseData()->width(), 300);
    Close();
    // The second Open reads what Close saved: the action's check, the window's visibility and its
    // 300-pixel height all return. The position is not compared.
    Open();
    EXPECT_TRUE(Find<QAction>("actUniverseData")->isChecked());
    EXPECT_TRUE(window->UniverseData()->isVisible());
    EXPECT_EQ(window->UniverseData()->height(), 300);
}

TEST_F(MainWindowTest, ApplicationNameIsNotAppendedToCaptions)
{
    Open();
    // Both the application name and the display name are the bare name, and window titles carry
    // only their own text.
    EXPECT_EQ(QApplication::applicationName(), "Pelmar");
    EXPECT_TRUE(QApplication::applicationDisplayName() == "Pelmar");
    EXPECT_EQ(window->windowTitle(), "Pelmar Test Source");
    EXPECT_EQ(window->UniverseData()->windowTitle(), "Channel Data");
}

} // namespace

namespace {

// A close after the adapter was pulled out and reported adds nothing more.
TEST_F(MainWindowTest, ClosingAnUnpluggedAdapterReportsNothingMore)
{
    // Each pass installs its own virtual driver and ends by putting the fixture's recording driver
    // back, so the next pass and TearDown work with the driver they expect.
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "DMX Pro" : "DMX Open");
        VirtualDriver virtualDriver;
        SetActiveDriver(&virtualDriver);
        messages.clear();
        Open();
        // The second radio button selects the other adapter kind before the port is opened.
        if (pro)
            QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        VirtualAdapter &adapter = pro ? virtualDriver.ProAdapter() : virtualDriver.OpenAdapter();
        Find<QAction>("actUSBPort")->trigger();
        ASSERT_TRUE(PortOpen);
        // Waiting for two frames proves that output is running before the adapter is pulled out.
        ASSERT_TRUE(adapter.WaitForFrames(2, std::chrono::seconds(10)));
        virtualDriver.Unplug(adapter);
        // The unplug is reported asynchronously through a box, so the test waits up to 10 s for
        // the first one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
        // The count reached after the unplug is the baseline, and the close that follows must not
        // add to it.
        const size_t reported = messages.size();
        Find<QAction>("actUSBPort")->trigger();
        // Pump lets any report queued by the closing output arrive before the boxes are counted.
        Pump();
        EXPECT_FALSE(PortOpen);
        EXPECT_EQ(messages.size(), reported);
        Close();
        SetActiveDriver(&driver);
    }
}

} // namespace

namespace {

// A close that a signal started never waits for the operator: the boxes it
// would show go to standard error, and the adapter is closed in order. The
// presenter here never answers by itself.
class CloseBySignal : public MainWindowTest {
protected:
    // The presenter records each box with centredOnMain false and runs the onBox hook. It then
    // blocks in a nested event loop for up to 60 s until OperatorAsked() turns false, so a box
    // ends only when the program stops asking.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetMessagePresenter([this](QWidget *, QMessageBox::Icon icon, const QString &text,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
            messages.push_back({icon, text, buttons, defaultButton, false});
            if (onBox)
                onBox();
            // Waits as a person who never comes back would, until the program
            // stops asking.
            EXPECT_TRUE(QTest::qWaitFor([] { return !OperatorAsked(); }, 60000));
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // Asking is turned back on before the base TearDown runs.
        AskOperator(true);
        MainWindowTest::TearDown();
    }
    void OpenPro()
    {
        // The second radio button selects the other adapter kind, and the port is then opened with
        // it. Callers check PortOpen themselves where it matters.
        QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        Find<QAction>("actUSBPort")->trigger();
    }
    // The last driver calls are the closing message and the close.
    void ExpectClosedInOrder()
    {
        // The calls are taken once, so all three checks look at the same list.
        const auto calls = driver.Calls();
        ASSERT_GE(calls.size(), 3u);
        // The closing message must be the third-last call, the one-byte write the second-last and
        // FT_Close the last. A call after the close, or a close before the message, fails here.
        EXPECT_EQ(calls[calls.size() - 3].bytes, (std::vector<uint8_t>{0x7E, 0x05, 0x00, 0x00}));
        EXPECT_EQ(calls[calls.size() - 2].bytes, std::vector<uint8_t>{0xE7});
        EXPECT_EQ(calls.back().name, "FT_Close");
        EXPECT_FALSE(driver.open());
        EXPECT_FALSE(PortOpen);
    }
    std::function<void()> onBox;
};

TEST_F(CloseBySignal, ASaveThatFailsIsReportedOnStandardErrorAndTheAdapterStillCloses)
{
    // The recording driver lists one adapter, which is the one the open finds.
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open({QStringLiteral("-debug")});
    OpenPro();
    ASSERT_TRUE(PortOpen);
    // The settings folder vanishes and a file takes its place.
    QDir(SettingsFolder()).removeRecursively();
    // chopped(1) drops the folder path's trailing separator, so the file takes the folder's own
    // name and the save cannot recreate the folder.
    QFile blocker(SettingsFolder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Standard error is captured around CloseBySignal because in this mode the failed save goes
    // there instead of to a box, so messages must stay empty.
    testing::internal::CaptureStderr();
    window->CloseBySignal();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(said.find("pelmar: Could not write the settings file"), std::string::npos) << said;
    ExpectClosedInOrder();
    window.reset();
}

TEST_F(CloseBySignal, DuringABoxOfTheOpenTheOpenFinishesFirstAndIsThenClosed)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open({QStringLiteral("-debug")});
    // The next FT_SetDataCharacteristics call fails with an IO error, so the open raises a box.
    driver.FailNext("FT_SetDataCharacteristics", ftd::IoError);
    // The signal arrives while the open's box is up.
    onBox = [this] { QTimer::singleShot(0, window.get(), &TfmMain::CloseBySignal); };
    testing::internal::CaptureStderr();
    OpenPro();
    // The close completes asynchronously, and the window hides when it is done.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages.size(), 1u);
    // The one box, recorded during the open, is also written to standard error, and the log
    // records it as not shown.
    EXPECT_NE(said.find(messages[0].text.toStdString()), std::string::npos) << said;
    ExpectClosedInOrder();
    window.reset();
    // The log is read only after the window has been destroyed.
    QFile log(SettingsFolder() + "debug.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray records = log.readAll();
    EXPECT_TRUE(records.contains("closing on a signal")) << records.toStdString();
    EXPECT_TRUE(records.contains("not shown: " + messages[0].text.toUtf8()))
        << records.toStdString();
}

TEST_F(CloseBySignal, TheAboutWindowIsClosedFirst)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open();
    OpenPro();
    // The zero timer fires inside the About window's own loop, which is started by the trigger
    // below, so the signal arrives while that window is up.
    QTimer::singleShot(0, window.get(), &TfmMain::CloseBySignal); // while it is up
    Find<QAction>("actAbout")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
    // The About window does not go through the message presenter, so no box is recorded.
    EXPECT_TRUE(messages.empty());
    ExpectClosedInOrder();
    window.reset();
}

} // namespace
