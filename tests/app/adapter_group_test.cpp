// SPDX-License-Identifier: Apache-2.0
#include "main_window_fixture.h"

#include "core/global.h"
#include "device/ftdi_driver.h"
#include "device/usb_watch.h"
#include "test_helpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

class AdapterGroup : public MainWindowTest {
protected:
    QStringList ListedDescriptions()
    {
        auto *list = Find<QComboBox>("edDongleList");
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->itemText(i);
        return rows;
    }
    QString ListedSerial(int row)
    {
        auto *list = Find<QComboBox>("edDongleList");
        return list->model()->index(row, 1).data().toString();
    }
    void ClickOpenClose() { Find<QAction>("actUSBPort")->trigger(); }
    // "DMX Pro" frames written so far: each begins with a label-6 header.
    int ProFramesSent() const
    {
        int frames = 0;
        for (const RecordedCall &call : driver.Calls())
            if (call.name == "FT_Write" && call.bytes.size() == 4 && call.bytes[0] == 0x7E &&
                call.bytes[1] == 0x06)
                ++frames;
        return frames;
    }
};

// Under the default kind (RadioButton1) every adapter except those whose description matches "DMX
// USB PRO" ignoring case is listed; the trailing space keeps "DMX USB PRO " (A2) in the first
// list, while PRO1 and PRO2 appear only after switching.
TEST_F(AdapterGroup, ListsOnlyTheSelectedKind)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"},
                       {"FT232R USB UART", "A1"},
                       {"dmx usb pro", "PRO2"},
                       {"DMX USB PRO ", "A2"}};
    Open();
    EXPECT_TRUE(Find<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_EQ(ListedDescriptions(), (QStringList{"FT232R USB UART", "DMX USB PRO "}));
    EXPECT_EQ(Find<QComboBox>("edDongleList")->currentIndex(), 0);
    EXPECT_EQ(ListedSerial(0), "A1");

    // One click moves the menu actions and the global InterfaceType together, and the list is
    // refilled for the new kind.
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    EXPECT_TRUE(Find<QAction>("actDMXPro")->isChecked());
    EXPECT_FALSE(Find<QAction>("actDMXOpen")->isChecked());
    EXPECT_EQ(InterfaceType, itDMXPro);
    EXPECT_EQ(ListedDescriptions(), (QStringList{"DMX USB PRO", "dmx usb pro"}));
}

TEST_F(AdapterGroup, NoAdapterLeavesAnEmptyListAndOpenDisabled)
{
    Open();
    auto *list = Find<QComboBox>("edDongleList");
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(Find<QAction>("actUSBPort")->isEnabled());
}

// The fourth field of the second adapter makes its serial query fail, so only "First" is listed
// and one critical box names the failing call.
TEST_F(AdapterGroup, FailedQueryLeavesTheAdapterOutAndShowsItsBox)
{
    driver.adapters = {{"First", "S1"}, {"Second", "S2", false, true}};
    Open();
    EXPECT_EQ(ListedDescriptions(), QStringList{"First"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].text, "GetFTDeviceSerialNo - General IO error...");
}

TEST_F(AdapterGroup, OpenAndCloseStates)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open();
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    // Clearing the recorded calls here makes calls[0] below the open itself rather than the
    // enumeration done by Open().
    driver.Clear();

    struct State {
        bool open;
        const char *caption;
    };
    // All of these are checked together each time: while open, the list and Rescan are disabled
    // but the open/close action itself stays enabled.
    auto expectState = [&](State s) {
        EXPECT_EQ(PortOpen, s.open);
        EXPECT_EQ(Find<QAction>("actUSBPort")->text(), s.caption);
        EXPECT_EQ(Find<QComboBox>("edDongleList")->isEnabled(), !s.open);
        EXPECT_EQ(Find<QAction>("actRescanPorts")->isEnabled(), !s.open);
        EXPECT_TRUE(Find<QAction>("actUSBPort")->isEnabled());
        EXPECT_EQ(window->Output().IsOpen(), s.open);
    };
    FrameDelay = 40;
    ClickOpenClose();
    expectState({true, "Close"});
    // The session's thread sends the frames (its pacing is proven in the engine tests).
    const auto &session = window->Output();
    // Waiting for one frame, sent or failed, ensures the setup calls made before sending are
    // already recorded.
    EXPECT_TRUE(WaitUntil([&] { return session.FramesSent() + session.FramesFailed() > 0; }));
    auto calls = driver.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "FT_OpenEx");
    EXPECT_EQ(calls[0].text, "PRO1");
    // The second call carries the 250000 baud rate and the third the three line settings.
    EXPECT_EQ(calls[1].args, std::vector<uint64_t>{250000});
    EXPECT_EQ(calls[2].args, (std::vector<uint64_t>{8, 1, 0}));

    // Closing a Pro adapter ends with a four-byte label-5 header of zero length, then the single
    // 0xE7 byte in its own write, and only then FT_Close.
    ClickOpenClose();
    expectState({false, "Open"});
    // The last calls: the closing message in two writes, then the close.
    calls = driver.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3].bytes, (std::vector<uint8_t>{0x7E, 0x05, 0x00, 0x00}));
    EXPECT_EQ(calls[calls.size() - 2].bytes, std::vector<uint8_t>{0xE7});
    EXPECT_EQ(calls.back().name, "FT_Close");
}

TEST_F(AdapterGroup, FailedOpenChangesNothing)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open();
    // Both FT_OpenEx attempts fail, so the click must leave every state as it was and show exactly
    // one box.
    driver.FailNext("FT_OpenEx", 2);
    ClickOpenClose();
    EXPECT_FALSE(PortOpen);
    EXPECT_EQ(Find<QAction>("actUSBPort")->text(), "Open");
    EXPECT_TRUE(Find<QComboBox>("edDongleList")->isEnabled());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Open_USB_Device_By_Serial_Number - Device not found...");
}

// With an empty serial the adapter is opened by its description, passed byte for byte: past 49
// characters, at the full buffer size, and when not valid UTF-8.
TEST_F(AdapterGroup, EmptySerialOpensByTheDescriptionBytesAsListed)
{
    const struct {
        const char *name;
        std::string description;
    } cases[] = {
        {"plain", "Bench Adapter"},
        {"longer than 49", "Bench adapter on the left truss, second universe, rear"},
        {"as long as a description goes", std::string(DescriptionBufferSize, 'D')},
        {"not UTF-8", "Lichtpult \xC4\xFF\x80 Nr. 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        driver.adapters = {{c.description, ""}};
        Open();
        // Each case reopens the window, and clearing here makes calls[0] the open; Close() at the
        // end leaves the next case a fresh window.
        driver.Clear();
        ClickOpenClose();
        auto calls = driver.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].args, std::vector<uint64_t>{ftd::OpenByDescription});
        EXPECT_EQ(calls[0].text, c.description);
        EXPECT_TRUE(window->Output().IsOpen());
        Close();
    }
}

// Two rows share the serial A1, so selecting row 1 must open by its location 0x12, not by serial.
TEST_F(AdapterGroup, ClonesOpenByTheirPlaceOnTheUsbTree)
{
    // Two adapters with one serial: only their places tell them apart.
    driver.adapters = {{"FT232R USB UART", "A1", false, false, 0x11},
                       {"FT232R USB UART", "A1", false, false, 0x12}};
    Open();
    ASSERT_EQ(ListedDescriptions().size(), 2);
    Find<QComboBox>("edDongleList")->setCurrentIndex(1);
    driver.Clear();
    ClickOpenClose();
    const auto calls = driver.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].name, "FT_OpenEx");
    EXPECT_EQ(calls[0].args, (std::vector<uint64_t>{ftd::OpenByLocation, 0x12}));
    EXPECT_TRUE(window->Output().IsOpen());
}

// The open adapter was the Open kind, so switching closes it without the Pro closing message:
// FT_Close comes first and nothing is written.
TEST_F(AdapterGroup, SwitchingKindWhileOpenClosesWithoutClosingMessage)
{
    driver.adapters = {{"FT232R USB UART", "A1"}, {"DMX USB PRO", "PRO1"}};
    Open();
    ClickOpenClose();
    ASSERT_TRUE(PortOpen);
    driver.Clear();
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    EXPECT_FALSE(PortOpen);
    EXPECT_FALSE(window->Output().IsOpen());
    auto names = driver.CallNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "FT_Close"); // closed the "DMX Open" way: no message
    EXPECT_TRUE(driver.Written().empty());
    EXPECT_EQ(ListedDescriptions(), QStringList{"DMX USB PRO"});
}

// Clicking the kind already chosen makes no driver call and leaves the port open.
TEST_F(AdapterGroup, ChoosingTheSelectedKindDoesNothing)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open();
    ClickOpenClose();
    driver.Clear();
    QTest::mouseClick(Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
    EXPECT_TRUE(PortOpen);
    EXPECT_TRUE(Find<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_TRUE(driver.Calls().empty());
}

// A rescan lists the adapter added since Open() and selects the first row again.
TEST_F(AdapterGroup, RescanRefillsTheList)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open();
    driver.adapters.push_back({"FT232R USB UART", "A2"});
    Find<QAction>("actRescanPorts")->trigger();
    EXPECT_EQ(ListedDescriptions().size(), 2);
    EXPECT_EQ(Find<QComboBox>("edDongleList")->currentIndex(), 0);
}

TEST_F(AdapterGroup, ClosingTheWindowEndsWithTheClosingMessage)
{
    driver.adapters = {{"DMX USB PRO", "PRO1"}};
    Open();
    QTest::mouseClick(Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
    ClickOpenClose();
    ASSERT_TRUE(PortOpen);
    // Waiting for three Pro frames proves that sending had started before the window closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProFramesSent() >= 3; }, 10000));
    Close();
    EXPECT_FALSE(PortOpen);
    auto calls = driver.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.back().name, "FT_Close");
    EXPECT_EQ(calls[calls.size() - 3].bytes, (std::vector<uint8_t>{0x7E, 0x05, 0x00, 0x00}));
    EXPECT_EQ(calls[calls.size() - 2].bytes, std::vector<uint8_t>{0xE7});
    // Closing the window also writes Settings.xml into the settings folder.
    EXPECT_TRUE(QFile::exists(SettingsFolder() + "Settings.xml"));
}

TEST_F(AdapterGroup, OutputThreadFailuresAreReportedOnceAndNeverHoldUpShutdown)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open();
    FrameDelay = 30;
    ClickOpenClose();
    // From here every driver call fails, as if the adapter were pulled out mid-frame.
    driver.FailAtRandom(1.0, 7); // unplugged while sending
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
    const size_t failedCalls = driver.Calls().size();
    // Several more failing frames go out, and none of them shows a box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.Calls().size() >= failedCalls + 9; }, 10000));
    Pump();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "FT_SetBreakOn - General IO error...");
    // The failing close must still let the window finish and clear PortOpen.
    Close(); // the close fails as well; the window still ends in order
    EXPECT_FALSE(PortOpen);
}

TEST_F(AdapterGroup, AnAdapterThatFailsNowAndThenShowsOneBoxAtATime)
{
    driver.adapters = {{"FT232R USB UART", "A1"}};
    Open();
    int nestedBoxes = 0;
    size_t shown = 0;
    bool waited = false;
    const auto &session = window->Output();
    // While the first box is up, many more streaks begin and end.
    SetMessagePresenter([&](QWidget *, QMessageBox::Icon, const QString &text,
                            QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        messages.push_back({QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok, false});
        if (++shown == 1) {
            const uint64_t failed = session.FramesFailed();
            const uint64_t sent = session.FramesSent();
            waited = QTest::qWaitFor(
                [&] { // the event loop runs, as under a modal box
                    return session.FramesFailed() >= failed + 6 && session.FramesSent() >= sent + 6;
                },
                10000);
            // Any box recorded during that wait would be a nested one, so the count must stay 0.
            nestedBoxes = static_cast<int>(messages.size()) - 1;
        }
        return QMessageBox::Ok;
    });
    driver.FailAtRandom(0.5, 3);
    ClickOpenClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 2; }, 10000));
    // Failures are stopped before the final close so the close itself succeeds.
    driver.FailAtRandom(0, 3);
    EXPECT_TRUE(waited);
    EXPECT_EQ(nestedBoxes, 0);
    // The second box reports the failures counted while the first was open instead of one box per
    // streak.
    EXPECT_NE(messages[1].text.indexOf(" more output failure(s) while the last message was open."),
              -1)
        << messages[1].text.toStdString();
    ClickOpenClose();
}

} // namespace

namespace {

// After a hotplug notice the list is refilled asynchronously and keeps the chosen serial B2, both
// when a row is inserted before it and when A1 above it is removed.
TEST_F(AdapterGroup, TheListFollowsTheBusAndKeepsTheChoice)
{
    driver.adapters = {{"FT232R USB UART", "A1"}, {"FT232R USB UART", "B2"}};
    Open();
    auto *list = Find<QComboBox>("edDongleList");
    list->setCurrentIndex(1);
    driver.adapters.insert(driver.adapters.begin(), {"FT232R USB UART", "C3"});
    NotifyAdaptersChanged(); // as libusb's hotplug or a virtual adapter tells
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 3; }, 10000));
    EXPECT_EQ(ListedSerial(list->currentIndex()), "B2");
    driver.adapters.erase(driver.adapters.begin() + 1); // A1 pulled out
    NotifyAdaptersChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 2; }, 10000));
    EXPECT_EQ(ListedSerial(list->currentIndex()), "B2");

    // While an adapter is open the list stays as it is.
    ClickOpenClose();
    ASSERT_TRUE(PortOpen);
    driver.adapters.push_back({"FT232R USB UART", "D4"});
    NotifyAdaptersChanged();
    // While open, the notice is ignored: after pumping events the list still has two rows.
    Pump();
    EXPECT_EQ(list->count(), 2);
    ClickOpenClose();
}

// Rows sharing a serial, and a row with no serial, show their USB port path built from the
// location: 0x01130000 lists as 1-1.3, 0x01140000 as 1-1.4, 0x02100000 as 2-1.
TEST_F(AdapterGroup, ClonesShowTheirPortInTheSerialColumn)
{
    driver.adapters = {{"FT232R USB UART", "SAME", false, false, 0x01130000},
                       {"FT232R USB UART", "SAME", false, false, 0x01140000},
                       {"FT232R USB UART", "", false, false, 0x02100000}};
    Open();
    EXPECT_EQ(ListedSerial(0), "1-1.3");
    EXPECT_EQ(ListedSerial(1), "1-1.4");
    EXPECT_EQ(ListedSerial(2), "2-1");
}

} // namespace

namespace {

// A picture of a widget at a device pixel ratio, as a screen of that scale
// shows it. Saved where PELMAR_PICTURES names a folder, to be looked at.
QImage Picture(QWidget *widget, qreal scale, const QString &name)
{
    // The image is sized in device pixels and given the ratio so render() draws at that scale; the
    // transparent fill leaves unpainted pixels uniform.
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget->render(&image);
    const QString folder = qEnvironmentVariable("PELMAR_PICTURES");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') + name + QStringLiteral("@%1x.png").arg(scale));
    return image;
}

// Within a part of a picture (in the widget's own coordinates): how many
// pixels stand out from the part's background (its most common colour), and
// the lightness of the darkest one.
struct Ink {
    int pixels = 0;
    int darkest = 255;
};
Ink InkIn(const QImage &image, QRect part)
{
    const qreal scale = image.devicePixelRatio();
    // The part is scaled to device pixels: QRect(4, 4, 60, 16) at 2.0 becomes (8, 8, 120, 32).
    const QRect area(part.topLeft() * scale, part.size() * scale);
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    // On a tie, max_element keeps the first maximum, i.e. the smallest colour value in map order.
    const QColor background(std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
                                return a.second < b.second;
                            })->first);
    Ink ink;
    for (const auto &[rgb, count] : counts) {
        const QColor colour(rgb);
        // Only pixels more than 80 lightness from the background count: on a white background
        // (255) text at 100 counts, an anti-aliased grey at 200 does not.
        if (std::abs(colour.lightness() - background.lightness()) > 80) {
            ink.pixels += count;
            ink.darkest = std::min(ink.darkest, colour.lightness());
        }
    }
    return ink;
}

TEST_F(AdapterGroup, TheListDrawsItsRowsAndKeepsItsSize)
{
    const std::string description = "Pelmar Virtual DMX Open Adapter";
    driver.adapters = {{description, "VIRT0001"}, {"FT232R USB UART", "A1"}};
    Open();
    auto *list = Find<QComboBox>("edDongleList");
    // The closed list keeps a fixed 120 by 24 size, and its tooltip gives the current row's
    // description and serial on two lines.
    EXPECT_EQ(list->size(), QSize(120, 24));
    EXPECT_EQ(list->toolTip(), QString::fromStdString(description) + "\nVIRT0001");
    list->setCurrentIndex(1);
    EXPECT_EQ(list->toolTip(), "FT232R USB UART\nA1");
    list->setCurrentIndex(0);

    auto *view = qobject_cast<QAbstractItemView *>(list->view());
    ASSERT_NE(view, nullptr);
    // The popup stays open for the pictures at both scales, then is hidden at the end.
    list->showPopup();
    for (qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The closed list: the description, elided.
        EXPECT_GE(InkIn(Picture(list, scale, "adapter-list"), QRect(4, 4, 60, 16)).pixels,
                  20 * scale * scale);
        // Every cell of the open list holds text, inside its grid lines.
        const QImage rows = Picture(view->viewport(), scale, "adapter-rows");
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const QRect cell = view->visualRect(list->model()->index(row, column));
                ASSERT_TRUE(cell.isValid());
                // Each cell is shrunk past its grid lines so only text ink is counted.
                EXPECT_GE(InkIn(rows, cell.adjusted(2, 1, -2, -2)).pixels, 20 * scale * scale)
                    << "row " << row << " column " << column;
            }
    }
    // The serial column of the popup reaches at least x = 223, beyond the 120-pixel width of the
    // closed list.
    EXPECT_GE(view->visualRect(list->model()->index(0, 1)).right(), 150 + 75 - 2);
    list->hidePopup();
    // Opening and closing the popup must not change the list's size.
    EXPECT_EQ(list->size(), QSize(120, 24));
}

TEST_F(AdapterGroup, WithoutAdaptersTheListShowsAGreyHint)
{
    Open();
    auto *list = Find<QComboBox>("edDongleList");
    const QString hint = "No adapter found: plug one in and press Rescan";
    EXPECT_EQ(list->placeholderText(), hint);
    EXPECT_EQ(list->toolTip(), hint);
    const QRect label(4, 4, 60, 16);
    const Ink hintInk = InkIn(Picture(list, 1.0, "adapter-list-empty"), label);

    driver.adapters = {{"FT232R USB UART", "A1"}};
    Find<QAction>("actRescanPorts")->trigger();
    const Ink rowInk = InkIn(Picture(list, 1.0, "adapter-list-one"), label);
    EXPECT_GE(hintInk.pixels, 20); // something is written
    EXPECT_GE(rowInk.pixels, 20);
    // The hint's darkest pixel must be at least 40 lighter than the darkest pixel of a listed
    // row's text.
    EXPECT_GE(hintInk.darkest, rowInk.darkest + 40) << "the hint is lighter than a row";
    EXPECT_EQ(list->toolTip(), "FT232R USB UART\nA1");
}

} // namespace
