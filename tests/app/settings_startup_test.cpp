// SPDX-License-Identifier: Apache-2.0
#include "main_window_fixture.h"

#include "app/debug_log.h"
#include "app/window_place.h"
#include "core/global.h"
#include "views/universe_data.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Fixture helpers that write and read files in the settings folder, which each test prepares
// before Open.
class SettingsAtStartup : public MainWindowTest {
protected:
    void WriteSettings(const QByteArray &content)
    {
        // The folder is created first because a test may start without one. Opening with WriteOnly
        // replaces any existing content.
        QDir().mkpath(SettingsFolder());
        QFile file(SettingsFolder() + "Settings.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray ReadFile(const QString &name)
    {
        QFile file(SettingsFolder() + name);
        // A missing or unreadable file gives an empty array, so comparisons fail instead of
        // aborting the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Every panel and chaser control is set and the window moved before Close. ResetSharedState then
// clears the globals, so the second Open can only get the values back from the saved file.
TEST_F(SettingsAtStartup, EverySettingComesBackAtTheNextStart)
{
    Open();
    Find<QSpinBox>("edEndChannel")->setValue(300);
    Find<QSpinBox>("edStartChannel")->setValue(7);
    Find<QSpinBox>("edFrameDelay")->setValue(120);
    Find<QSpinBox>("edStartCode")->setValue(204);
    Find<QCheckBox>("cbLimitFrameLength")->setChecked(true);
    QTest::mouseClick(Find<QRadioButton>("rbDisplayFormatHex"), Qt::LeftButton);
    Find<QSpinBox>("edFaderStart")->setValue(37);
    Find<QSlider>("slChaseIntensity")->setValue(200);
    Find<QSlider>("slChaseDelay")->setValue(55);
    Find<QComboBox>("edChaseGrouping")->setCurrentIndex(6);
    // A negative left edge checks that slightly off-left positions are kept as saved.
    window->move(-8, 12);
    Close();

    ResetSharedState();
    Open();
    EXPECT_EQ(StartChannel, 7);
    EXPECT_EQ(EndChannel, 300);
    EXPECT_EQ(FrameDelay, 120);
    EXPECT_EQ(OutputFrame.StartCode(), 204);
    EXPECT_TRUE(LimitLength);
    EXPECT_EQ(DisplayFormat, 1);
    EXPECT_EQ(FaderStart, 37);
    EXPECT_EQ(ChaseGrouping, 6);
    EXPECT_EQ(window->MainFormPos.Left, -8);
    EXPECT_EQ(window->MainFormPos.Top, 12);
    EXPECT_EQ(Find<QSpinBox>("edStartChannel")->value(), 7);
    EXPECT_EQ(Find<QSpinBox>("edEndChannel")->value(), 300);
    EXPECT_TRUE(Find<QRadioButton>("rbDisplayFormatHex")->isChecked());
    EXPECT_EQ(Find<QSpinBox>("edFaderStart")->value(), 37);
    EXPECT_EQ(Find<QLabel>("laFader1")->text(), "37");
    EXPECT_EQ(Find<QSlider>("slChaseIntensity")->value(), 200);
    EXPECT_EQ(Find<QSpinBox>("edChaseIntensity")->value(), 200);
    EXPECT_EQ(Find<QSlider>("slChaseDelay")->value(), 55);
    // Delay position 55 is shown as 550 and used as a 550 timer interval, ten times the slider
    // position.
    EXPECT_EQ(Find<QSpinBox>("edChaseDelay")->value(), 550);
    EXPECT_EQ(Chaser()->ChaseTimerInterval(), 550);
    EXPECT_EQ(Find<QComboBox>("edChaseGrouping")->currentIndex(), 6);
    EXPECT_TRUE(messages.empty());
}

// An empty Chaser element gives intensity 127, delay position 30 (shown as 300) and grouping 2.
// With no Chaser element at all, the delay is 20 and the combo shows the grouping global, which is
// set to 0 beforehand.
TEST_F(SettingsAtStartup, AChaserElementWithoutValuesDiffersFromNone)
{
    WriteSettings("<Settings><Chaser/></Settings>");
    Open();
    EXPECT_EQ(Find<QSlider>("slChaseIntensity")->value(), 127);
    EXPECT_EQ(Find<QSlider>("slChaseDelay")->value(), 30);
    EXPECT_EQ(Find<QSpinBox>("edChaseDelay")->value(), 300);
    EXPECT_EQ(Find<QComboBox>("edChaseGrouping")->currentIndex(), 2);
    Close();

    WriteSettings("<Settings><Faders Start=\"1\"/></Settings>");
    ChaseGrouping = 0;
    Open();
    EXPECT_EQ(Find<QSlider>("slChaseDelay")->value(), 20);
    EXPECT_EQ(Find<QComboBox>("edChaseGrouping")->currentIndex(), 0);
}

// The period follows the slider, not the edit. Position 2 gives a 20 timer interval, while the
// edit can show no less than 30.
TEST_F(SettingsAtStartup, TheChaseDelayShowsThePeriodTheChaseUsesFromTheStart)
{
    const struct {
        const char *name;
        QByteArray file;
        int position, shown, period;
    } cases[] = {
        {"no file", {}, 20, 200, 200},
        {"the default position", "<Settings><Chaser Delay=\"20\"/></Settings>", 20, 200, 200},
        {"another position", "<Settings><Chaser Delay=\"55\"/></Settings>", 55, 550, 550},
        {"below the edit's range", "<Settings><Chaser Delay=\"2\"/></Settings>", 2, 30, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed each round because the previous round's Close saved one.
        QFile::remove(SettingsFolder() + "Settings.xml");
        if (!c.file.isEmpty())
            WriteSettings(c.file);
        Open();
        EXPECT_EQ(Find<QSlider>("slChaseDelay")->value(), c.position);
        EXPECT_EQ(Find<QSpinBox>("edChaseDelay")->value(), c.shown);
        EXPECT_EQ(Chaser()->ChaseTimerInterval(), c.period);
        Close();
    }
}

// Intensity 999 is clamped to 255 and delay 1 to the slider's minimum of 2. The save at Close
// writes these clamped values back.
TEST_F(SettingsAtStartup, ChaserValuesAreClampedLikeTrackBarsAndWrittenBackSo)
{
    WriteSettings("<Settings><Chaser Intensity=\"999\" Delay=\"1\" Grouping=\"4\"/></Settings>");
    Open();
    EXPECT_EQ(Find<QSlider>("slChaseIntensity")->value(), 255);
    EXPECT_EQ(Find<QSpinBox>("edChaseIntensity")->value(), 255);
    EXPECT_EQ(Find<QSlider>("slChaseDelay")->value(), 2);
    Close();
    EXPECT_TRUE(
        ReadFile("Settings.xml").contains("<Chaser Intensity=\"255\" Delay=\"2\" Grouping=\"4\""));
}

TEST_F(SettingsAtStartup, AnUnreadableFileIsReportedKeptAndReplacedAtTheNextSave)
{
    // The element is left unclosed, so the parser reports a position, which the message must
    // include as "Line: ".
    const QByteArray broken = "<Settings>\r\n  <Frame Delay=\"40\"\r\n";
    WriteSettings(broken);
    // One adapter is offered so that the output port can open and be closed at shutdown.
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.contains("\nLine: ")) << messages[0].text.toStdString();
    EXPECT_EQ(FrameDelay, 30); // nothing taken from it
    EXPECT_TRUE(window->isVisible());

    // Output still works and shutdown still ends in order.
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    Find<QAction>("actUSBPort")->trigger();
    EXPECT_TRUE(PortOpen);
    Close();
    EXPECT_EQ(driver.Calls().back().name, "FT_Close");
    // The broken file is kept as Settings.xml.bak, and a fresh Settings.xml with an XML
    // declaration replaces it.
    EXPECT_EQ(ReadFile("Settings.xml.bak"), broken);
    EXPECT_TRUE(ReadFile("Settings.xml").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    messages.clear();
    Open(); // the new file reads cleanly
    EXPECT_TRUE(messages.empty());
}

// Replacing the settings folder with a plain file makes the save at Close fail. The failure must
// be reported, and the adapter must still get its last writes and FT_Close.
TEST_F(SettingsAtStartup, AFailedSaveIsReportedAndTheAdapterStillCloses)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open();
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    Find<QAction>("actUSBPort")->trigger();
    // The settings folder vanishes and a file takes its place.
    QDir(SettingsFolder()).removeRecursively();
    // chopped(1) drops the trailing separator, so the blocking file takes the folder's own path.
    QFile blocker(SettingsFolder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.contains("Settings.xml")) << messages[0].text.toStdString();
    auto calls = driver.Calls();
    ASSERT_GE(calls.size(), 3u);
    // The third-to-last driver call must carry exactly this byte sequence.
    EXPECT_EQ(calls[calls.size() - 3].bytes, (std::vector<uint8_t>{0x7E, 0x05, 0x00, 0x00}));
    EXPECT_EQ(calls.back().name, "FT_Close");
}

// Each out-of-range value is replaced before it is used. A fader start of 900 becomes 501, the
// highest start that leaves laFader12 showing 512. Start 0 becomes 1, end 9999 becomes 512, delay
// 5 falls back to 30 and format 7 to 0.
TEST_F(SettingsAtStartup, OutOfRangeValuesNeverReachTheBuffers)
{
    WriteSettings("<Settings><Faders Start=\"900\"/><Channel Start=\"0\" End=\"9999\"/>"
                  "<Frame Delay=\"5\" LimitLength=\"-1\"/><General><DisplayFormat>7</DisplayFormat>"
                  "</General></Settings>");
    Open();
    EXPECT_EQ(FaderStart, 501);
    EXPECT_EQ(StartChannel, 1);
    EXPECT_EQ(EndChannel, 512);
    EXPECT_EQ(FrameDelay, 30);
    EXPECT_EQ(DisplayFormat, 0);
    // The frame is 513 long, one more than the 512 end channel.
    EXPECT_EQ(FrameLength(), 513);
    EXPECT_EQ(Find<QLabel>("laFader12")->text(), "512");
}

// Hand-made settings folders: the window starts, shows the reports it must,
// and leaves each file as it must.
TEST_F(SettingsAtStartup, HandMadeFolders)
{
    // This content sits in a file outside the program's own names and must be unchanged after
    // every row that links to it.
    const QByteArray elsewhere = "not the program's";
    // Positions and a height at the 32-bit signed extremes.
    const QByteArray limits = "<Settings><Windows><Main Top=\"-2147483648\" Left=\"2147483647\"/>"
                              "<UniverseData Top=\"2147483647\" Left=\"-2147483648\" "
                              "Height=\"2147483647\" Open=\"-1\"/></Windows></Settings>";
    struct Row {
        const char *name;
        // make prepares the emptied folder, and check inspects it after Close.
        std::function<void(const QString &folder)> make;
        int startMessages; // boxes at start-up
        int closeMessages; // boxes at closing
        std::function<void(const QString &folder)> check;
    };
    // A window counts as on screen when a HoldWidth by HoldHeight rectangle at its frame's
    // top-left fits the primary screen's available area.
    const auto onScreen = [](const QWidget *w) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        return screen.contains(QRect(w->frameGeometry().topLeft(), QSize(HoldWidth, HoldHeight)));
    };
    const Row rows[] = {
        {"positions at the integer limits come onto the screen",
         [&](const QString &) { WriteSettings(limits); }, 0, 0,
         [&](const QString &) {
             const QByteArray file = ReadFile("Settings.xml");
             // Neither extreme may be saved back, so the positions must have been moved before the
             // save.
             EXPECT_FALSE(file.contains("2147483647")) << file.toStdString();
             EXPECT_FALSE(file.contains("2147483648")) << file.toStdString();
         }},
        {"positions off every screen come onto it",
         [&](const QString &) {
             WriteSettings("<Settings><Windows><Main Top=\"-5000\" Left=\"90000\"/>"
                           "<UniverseData Top=\"8000\" Left=\"-3000\" Height=\"500\" Open=\"-1\"/>"
                           "</Windows></Settings>");
         },
         0, 0, [](const QString &) {}},
        {"a debug log of 3 MiB keeps its last MiB",
         [&](const QString &folder) {
             QFile log(folder + "debug.log");
             ASSERT_TRUE(log.open(QIODevice::WriteOnly));
             // Far more records are written than MaxLogBytes allows, so start-up must trim the
             // log.
             for (int i = 0; i < 300000; ++i)
                 log.write(QByteArray("record ") + QByteArray::number(i) + '\n');
         },
         0, 0,
         [](const QString &folder) {
             QFile log(folder + "debug.log");
             ASSERT_TRUE(log.open(QIODevice::ReadOnly));
             const QByteArray kept = log.readAll();
             EXPECT_LE(kept.size(), qsizetype(MaxLogBytes));
             EXPECT_LE(kept.count('\n'), MaxLogRecords);
             EXPECT_TRUE(kept.endsWith("record 299999\n"));
             // Starting with "record " shows the cut falls on a record boundary, not inside one.
             EXPECT_TRUE(kept.startsWith("record ")); // whole records only
         }},
#ifdef Q_OS_UNIX
        {"debug.log and Settings.xml.bak link elsewhere: nothing goes through them",
         [&](const QString &folder) {
             // A truncated file causes one report at start-up. Because Settings.xml.bak is a link,
             // the old file is neither backed up through it nor replaced.
             WriteSettings("<Settings><Frame Delay=\"40\"");
             QFile target(folder + "elsewhere");
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             target.write(elsewhere);
             target.close();
             // The relative link targets resolve inside the settings folder.
             ASSERT_TRUE(QFile::link("elsewhere", folder + "debug.log"));
             ASSERT_TRUE(QFile::link("elsewhere", folder + "Settings.xml.bak"));
         },
         1, 1,
         [&](const QString &folder) {
             EXPECT_EQ(ReadFile("elsewhere"), elsewhere);
             EXPECT_TRUE(QFileInfo(folder + "debug.log").isSymLink());
             EXPECT_TRUE(QFileInfo(folder + "Settings.xml.bak").isSymLink());
             EXPECT_EQ(ReadFile("Settings.xml"), "<Settings><Frame Delay=\"40\"");
         }},
        {"a Settings.xml link: saved where it points, the link kept",
         [&](const QString &folder) {
             QDir().mkpath(folder + "real");
             // The link points at a file that does not exist yet. The save must create
             // real/mine.xml and leave Settings.xml a link.
             ASSERT_TRUE(QFile::link("real/mine.xml", folder + "Settings.xml"));
         },
         0, 0,
         [](const QString &folder) {
             EXPECT_TRUE(QFileInfo(folder + "Settings.xml").isSymLink());
             EXPECT_TRUE(QFileInfo(folder + "real/mine.xml").isFile());
         }},
        {"FIFOs named Settings.xml and debug.log are neither waited on nor replaced",
         [](const QString &folder) {
             // Opening a FIFO for reading blocks until a writer appears, so the test would hang if
             // start-up waited on either one.
             ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "Settings.xml").constData(), 0600), 0);
             ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "debug.log").constData(), 0600), 0);
         },
         1, 1,
         [](const QString &folder) {
             // Size 0 and not a regular file show the FIFO is still there and was never written or
             // replaced.
             EXPECT_EQ(QFileInfo(folder + "Settings.xml").size(), 0);
             EXPECT_FALSE(QFileInfo(folder + "Settings.xml").isFile());
             EXPECT_FALSE(QFileInfo(folder + "debug.log").isFile());
         }},
#endif
    };
    // Each row starts from an emptied folder. messages is cleared here, so the count after Close
    // includes the start-up boxes.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QDir(SettingsFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        row.make(SettingsFolder());
        messages.clear();
        Open();
        EXPECT_EQ(messages.size(), size_t(row.startMessages));
        EXPECT_TRUE(onScreen(window.get()));
        EXPECT_TRUE(onScreen(window->UniverseData()));
        // This covers the row whose data window height was saved at the integer limit.
        EXPECT_LE(window->UniverseData()->frameGeometry().height(),
                  QGuiApplication::primaryScreen()->availableGeometry().height());
        Close();
        EXPECT_EQ(messages.size(), size_t(row.startMessages + row.closeMessages));
        row.check(SettingsFolder());
    }
}

// Any name the system gives the settings folder works, whatever the locale.
TEST_F(SettingsAtStartup, ASettingsFolderWithANameOutsideAscii)
{
    // XDG_CONFIG_HOME is set before Open so that the settings folder is placed under the non-ASCII
    // path. -debug makes the run write debug.log.
    const QString home = configHome.path() + QStringLiteral("/jürgen/cfg");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home));
    Open({QStringLiteral("-debug")});
    Close();
    EXPECT_TRUE(QFileInfo(home + "/Vestrand/Pelmar/Settings.xml").isFile());
    QFile log(home + "/Vestrand/Pelmar/debug.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log must hold the non-ASCII folder name intact, which shows the path survives the
    // locale's encoding.
    EXPECT_TRUE(log.readAll().contains("jürgen"));
}

} // namespace
