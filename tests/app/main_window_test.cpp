#include "main_window_fixture.h"

#include "core/global.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "views/universe_data.h"

#include <QAction>
#include <QDir>
#include <QRadioButton>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

TEST_F(MainWindowTest, FirstRunCreatesTheSettingsFolderAndStartsWithDefaults)
{
    ASSERT_FALSE(QDir(SettingsFolder()).exists());
    Open();
    EXPECT_TRUE(QDir(SettingsFolder()).exists());
    EXPECT_EQ(window->windowTitle(), "Pelmar Test Source");
    // The client area (tool bar and pages) keeps 587 x 292; the status bar adds its height.
    auto *status = Find<QStatusBar>("OutputStatus");
    EXPECT_EQ(window->size(), QSize(587, 292 + status->height()));
    EXPECT_EQ(Find<QToolBar>("ToolBar")->height(), 30);
    EXPECT_EQ(Find<QTabWidget>("PageControl")->geometry().bottom() + 1, 292);
    EXPECT_EQ(status->geometry().top(), 292);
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
    Close();
    EXPECT_TRUE(QFile::exists(SettingsFolder() + "Settings.xml"));
    QFile log(SettingsFolder() + "debug.log");
    ASSERT_TRUE(log.exists());
    EXPECT_EQ(log.size(), 0);
}

TEST_F(MainWindowTest, DebugSwitch)
{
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
    Open();
    Close();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "first run\nsecond line\n");
}

TEST_F(MainWindowTest, ASettingsFolderThatCannotBeCreatedCostsNothingButTheSave)
{
    // A file where the company folder should be: no folder can be made.
    QFile blocker(configHome.path() + "/Vestrand");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Open();
    EXPECT_TRUE(window->isVisible());
    Close();
    ASSERT_EQ(messages.size(), 1u); // the failed save, and nothing else
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
}

TEST_F(MainWindowTest, ViewChannelsShowsAndHidesTheChannelDataWindow)
{
    Open();
    auto *button = Find<QToolButton>("btViewChannels");
    auto *action = Find<QAction>("actUniverseData");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window->UniverseData()->isVisible());
    // Its own close box only hides it; the mark stays.
    window->UniverseData()->close();
    EXPECT_FALSE(window->UniverseData()->isVisible());
    EXPECT_TRUE(action->isChecked());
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
    Find<QAction>("actUniverseData")->trigger();
    window->UniverseData()->move(40, 60);
    window->UniverseData()->resize(window->UniverseData()->width(), 300);
    Close();
    Open();
    EXPECT_TRUE(Find<QAction>("actUniverseData")->isChecked());
    EXPECT_TRUE(window->UniverseData()->isVisible());
    EXPECT_EQ(window->UniverseData()->height(), 300);
}

TEST_F(MainWindowTest, ApplicationNameIsNotAppendedToCaptions)
{
    Open();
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
    for (const bool pro : {false, true}) {
        SCOPED_TRACE(pro ? "DMX Pro" : "DMX Open");
        VirtualDriver virtualDriver;
        SetActiveDriver(&virtualDriver);
        messages.clear();
        Open();
        if (pro)
            QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        VirtualAdapter &adapter = pro ? virtualDriver.ProAdapter() : virtualDriver.OpenAdapter();
        Find<QAction>("actUSBPort")->trigger();
        ASSERT_TRUE(PortOpen);
        ASSERT_TRUE(adapter.WaitForFrames(2, std::chrono::seconds(10)));
        virtualDriver.Unplug(adapter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
        const size_t reported = messages.size();
        Find<QAction>("actUSBPort")->trigger();
        Pump();
        EXPECT_FALSE(PortOpen);
        EXPECT_EQ(messages.size(), reported);
        Close();
        SetActiveDriver(&driver);
    }
}

} // namespace
