// SPDX-License-Identifier: Apache-2.0
#include "pages/network_group.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The window's side, recorded; nothing is sent anywhere.
class FakeOutput final : public NetworkOutputControl {
public:
    bool OutputOpen() const override { return open; }
    void OpenNetworkOutput(const NetworkTarget &target) override
    {
        opened = target;
        open = true;
    }
    void CloseOutput() override { open = false; }
    // Records the arguments as "interface|destination" and answers with whatever the test placed
    // in nodes.
    std::vector<ArtNetNode> PollNodes(const std::string &interfaceAddress,
                                      const std::string &destination) override
    {
        polled = interfaceAddress + "|" + destination;
        return nodes;
    }

    bool open = false;
    // Holds the last target handed to OpenNetworkOutput and stays empty until Send is clicked.
    std::optional<NetworkTarget> opened;
    std::string polled;
    std::vector<ArtNetNode> nodes;
};

class NetworkGroupTest : public ::testing::Test {
protected:
    // The second interface matches interfaceAddress, so the combo box selects it. Cid byte 6
    // carries 0x47 so the test can see the cid reach the opened target.
    NetworkGroupTest()
    {
        group.SetInterfaces({{"lo", {127, 0, 0, 1}, {255, 0, 0, 0}, true},
                             {"veth0", {192, 0, 2, 1}, {255, 255, 255, 0}, false}});
        NetworkValues v;
        v.cid = {1, 2, 3, 4, 5, 6, 0x47, 8, 0x89, 10, 11, 12, 13, 14, 15, 16};
        v.interfaceAddress = "192.0.2.1";
        v.sacnUniverse = 7;
        v.artNetPortAddress = 0x0123;
        v.priority = 150;
        v.sourceName = "Desk";
        group.ShowValues(v);
    }
    // Looks a child widget up by object name; a missing one fails the test with that name.
    template <typename T> T *Find(const char *name)
    {
        T *w = group.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    FakeOutput output;
    // output is declared before group, so it exists when group is built around it.
    NetworkGroup group{output, nullptr};
};

TEST_F(NetworkGroupTest, SendOpensTheShownTargetAndStopCloses)
{
    EXPECT_TRUE(Find<QRadioButton>("rbSACN")->isChecked());
    EXPECT_EQ(Find<QComboBox>("cbNetInterface")->currentText(), "veth0  192.0.2.1");
    EXPECT_EQ(Find<QSpinBox>("edUniverse")->value(), 7);
    // The destination is typed into the line edit, so the opened target must pick up the edited
    // text.
    QTest::keyClicks(Find<QLineEdit>("edDestination"), "192.0.2.9");
    QPushButton *send = Find<QPushButton>("btNetworkSend");
    EXPECT_EQ(send->text(), "Send");
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(output.opened);
    EXPECT_EQ(output.opened->kind, itSACN);
    EXPECT_EQ(output.opened->interfaceAddress, "192.0.2.1");
    EXPECT_EQ(output.opened->destination, "192.0.2.9");
    EXPECT_EQ(output.opened->universe, 7);
    EXPECT_EQ(output.opened->source.priority, 150);
    EXPECT_STREQ(output.opened->source.name, "Desk");
    EXPECT_EQ(output.opened->source.cid[6], 0x47);
    // While open, the button reads Stop and the universe cannot be edited; the second click closes
    // the output.
    EXPECT_EQ(send->text(), "Stop");
    EXPECT_FALSE(Find<QSpinBox>("edUniverse")->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_FALSE(output.open);
    EXPECT_EQ(send->text(), "Send");
    // After closing, the typed address is kept as the sACN destination.
    EXPECT_EQ(group.Values().sacnDestination, "192.0.2.9");
}

TEST_F(NetworkGroupTest, ArtNetShowsThePortAddressAndTakesAFoundNode)
{
    QTest::mouseClick(Find<QRadioButton>("rbArtNet"), Qt::LeftButton);
    QSpinBox *universe = Find<QSpinBox>("edUniverse");
    // 0x0123 splits into net 1, sub-net 2 and universe 3, as the label shows. Art-Net port
    // addresses run up to 32767 and the priority is disabled.
    EXPECT_EQ(universe->value(), 0x0123);
    EXPECT_EQ(universe->maximum(), 32767);
    EXPECT_EQ(Find<QLabel>("laPortAddress")->text(), "net 1, sub-net 2, universe 3");
    EXPECT_FALSE(Find<QSpinBox>("edPriority")->isEnabled());

    ArtNetNode node;
    node.address = {192, 0, 2, 20};
    node.shortName = "Dimmer rack";
    node.outputPorts = {0x0005, 0x0006};
    output.nodes = {node};
    QTest::mouseClick(Find<QPushButton>("btFindNodes"), Qt::LeftButton);
    // The poll gets the shown interface and an empty destination.
    EXPECT_EQ(output.polled, "192.0.2.1|");
    QComboBox *nodes = Find<QComboBox>("cbNodes");
    ASSERT_EQ(nodes->count(), 1);
    // Output ports are listed as net:sub-net:universe, so 0x0005 reads 0:0:5.
    EXPECT_EQ(nodes->itemText(0), "192.0.2.20  Dimmer rack  (0:0:5 0:0:6)");
    // Choosing the node takes its address as the destination and its first port address, 5, as the
    // universe.
    emit nodes->activated(0);
    EXPECT_EQ(Find<QLineEdit>("edDestination")->text(), "192.0.2.20");
    EXPECT_EQ(universe->value(), 5);
    EXPECT_EQ(Find<QLabel>("laPortAddress")->text(), "net 0, sub-net 0, universe 5");

    const NetworkValues v = group.Values();
    EXPECT_EQ(v.kind, itArtNet);
    EXPECT_EQ(v.artNetPortAddress, 5);
    EXPECT_EQ(v.artNetDestination, "192.0.2.20");
    EXPECT_EQ(v.sacnUniverse, 7); // the other kind's universe is kept
    // Each kind keeps its own universe and destination. sACN shows 7 and its empty destination
    // again, and Art-Net gets the node's address back.
    QTest::mouseClick(Find<QRadioButton>("rbSACN"), Qt::LeftButton);
    EXPECT_EQ(universe->value(), 7);
    EXPECT_EQ(Find<QLineEdit>("edDestination")->text(), "");
    QTest::mouseClick(Find<QRadioButton>("rbArtNet"), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>("edDestination")->text(), "192.0.2.20");
}

} // namespace
