// SPDX-License-Identifier: Apache-2.0
// The window's network output and output options: Network.xml beside
// Settings.xml, and sACN sent through the window, received on loopback only.
#include "main_window_fixture.h"

#include "core/network_packets.h"
#include "loopback_receiver.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class NetworkView : public MainWindowTest {
protected:
    // A missing or unreadable file reads as empty bytes, so a contains() check on it just fails.
    QByteArray FileBytes(const char *name)
    {
        QFile f(SettingsFolder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteFile(const char *name, const QByteArray &bytes)
    {
        QFile f(SettingsFolder() + name);
        // A failed ASSERT in this void helper returns only from the helper; the test itself
        // carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(NetworkView, ReopenAfterUnplugIsKeptInNetworkXmlAndReachesTheSession)
{
    Open();
    auto *reopen = Find<QAction>("actReopenAfterUnplug");
    EXPECT_TRUE(reopen->isChecked());
    EXPECT_TRUE(window->Output().ReopenAfterUnplug());
    // The network window's check box and the action stay in step, and both reach the output
    // session's ReopenAfterUnplug.
    Find<QCheckBox>("cbReopenAfterUnplug")->click(); // the box in the network window
    EXPECT_FALSE(reopen->isChecked());
    EXPECT_FALSE(window->Output().ReopenAfterUnplug());
    Close();

    // The option is saved only to Network.xml, and Settings.xml holds no trace of it.
    EXPECT_TRUE(FileBytes("Network.xml").contains("ReopenAfterUnplug=\"0\""));
    EXPECT_FALSE(FileBytes("Settings.xml").contains("Reopen"));
    Open();
    EXPECT_FALSE(Find<QAction>("actReopenAfterUnplug")->isChecked());
    EXPECT_FALSE(window->Output().ReopenAfterUnplug());
    Close();
}

TEST_F(NetworkView, ABrokenNetworkFileIsReportedKeptAsideAndReplaced)
{
    Open(); // makes the folder
    Close();
    // The element is cut off mid-tag, so the XML cannot be parsed.
    const QByteArray broken = "<Network><Output Kind=\"sACN\"";
    WriteFile("Network.xml", broken);
    // Boxes from the first run are cleared, so only the report about the broken file is counted.
    messages.clear();

    Open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("The network settings file could not be read"))
        << messages[0].text.toStdString();
    // After a failed read, the defaults apply, and reopening after an unplug is checked.
    EXPECT_TRUE(Find<QAction>("actReopenAfterUnplug")->isChecked()); // the default
    Close();
    // The broken bytes are kept unchanged in a .bak copy, and Network.xml is written afresh at
    // Close.
    EXPECT_EQ(FileBytes("Network.xml.bak"), broken);
    EXPECT_TRUE(FileBytes("Network.xml").contains("<Network>"));
}

TEST_F(NetworkView, SacnGoesOutThroughTheWindowAndEndsWithTerminatingPackets)
{
    // The receiver is bound to the loopback address and the sACN port before sending starts, so
    // the first packets are not missed.
    LoopbackReceiver receiver("127.0.77.21", SacnPort);
    Open();
    Find<QAction>("actNetwork")->trigger();
    Find<QLineEdit>("edDestination")->setText("127.0.77.21");
    Find<QPushButton>("btNetworkSend")->click();
    ASSERT_TRUE(window->Output().IsOpen());
    EXPECT_EQ(Find<QPushButton>("btNetworkSend")->text(), "Stop");
    EXPECT_EQ(Find<QAction>("actUSBPort")->text(), "Close"); // one output at a time

    const auto first = receiver.NextWhere(IsSacnData);
    ASSERT_TRUE(first);
    // Bytes 113 and 114 hold the universe, high byte first, so 0x00 followed by 0x01 gives
    // universe 1.
    EXPECT_EQ((*first)[113] << 8 | (*first)[114], 1); // universe 1, the default
    EXPECT_EQ((*first)[112] & SacnOptionStreamTerminated, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QLabel>("stState")->text() == "Sending"; }));

    Find<QPushButton>("btNetworkSend")->click();
    EXPECT_FALSE(window->Output().IsOpen());
    // Stopping sends a run of data packets with the terminated option set. The loop skips ordinary
    // packets still in flight and counts until SacnTerminatingPackets of the terminating ones have
    // arrived.
    int terminating = 0;
    while (terminating < SacnTerminatingPackets) {
        const auto p = receiver.NextWhere(IsSacnData);
        ASSERT_TRUE(p);
        terminating += ((*p)[112] & SacnOptionStreamTerminated) != 0;
    }
    EXPECT_EQ(Find<QAction>("actUSBPort")->text(), "Open");
    Close();
    EXPECT_TRUE(FileBytes("Network.xml").contains("Destination=\"127.0.77.21\""));
}

} // namespace
