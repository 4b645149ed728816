#include "main_window_fixture.h"

#include "core/global.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

class SettingsAtStartup : public MainWindowTest {
protected:
    void WriteSettings(const QByteArray &content)
    {
        QDir().mkpath(SettingsFolder());
        QFile file(SettingsFolder() + "Settings.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray ReadFile(const QString &name)
    {
        QFile file(SettingsFolder() + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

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
    EXPECT_EQ(Find<QSpinBox>("edChaseDelay")->value(), 550);
    EXPECT_EQ(Chaser()->ChaseTimerInterval(), 550);
    EXPECT_EQ(Find<QComboBox>("edChaseGrouping")->currentIndex(), 6);
    EXPECT_TRUE(messages.empty());
}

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

TEST_F(SettingsAtStartup, ChaserValuesAreClampedLikeTrackBarsAndWrittenBackSo)
{
    WriteSettings("<Settings><Chaser Intensity=\"999\" Delay=\"1\" Grouping=\"4\"/></Settings>");
    Open();
    EXPECT_EQ(Find<QSlider>("slChaseIntensity")->value(), 255);
    EXPECT_EQ(Find<QSpinBox>("edChaseIntensity")->value(), 255);
    EXPECT_EQ(Find<QSlider>("slChaseDelay")->value(), 2);
    Close();
    EXPECT_TRUE(ReadFile("Settings.xml").contains("<Chaser Intensity=\"255\" Delay=\"2\" Grouping=\"4\""));
}

TEST_F(SettingsAtStartup, AnUnreadableFileIsReportedKeptAndReplacedAtTheNextSave)
{
    const QByteArray broken = "<Settings>\r\n  <Frame Delay=\"40\"\r\n";
    WriteSettings(broken);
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
    EXPECT_EQ(ReadFile("Settings.xml.bak"), broken);
    EXPECT_TRUE(ReadFile("Settings.xml").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    messages.clear();
    Open(); // the new file reads cleanly
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsAtStartup, AFailedSaveIsReportedAndTheAdapterStillCloses)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open();
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    Find<QAction>("actUSBPort")->trigger();
    // The settings folder vanishes and a file takes its place.
    QDir(SettingsFolder()).removeRecursively();
    QFile blocker(SettingsFolder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.contains("Settings.xml")) << messages[0].text.toStdString();
    auto calls = driver.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].bytes, (std::vector<uint8_t>{0x7E, 0x05, 0x00, 0x00}));
    EXPECT_EQ(calls.back().name, "FT_Close");
}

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
    EXPECT_EQ(FrameLength(), 513);
    EXPECT_EQ(Find<QLabel>("laFader12")->text(), "512");
}

} // namespace
