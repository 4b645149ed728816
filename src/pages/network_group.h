// SPDX-License-Identifier: Apache-2.0
// The network output group: the kind ("sACN" or "Art-Net"), the interface to
// send from, the universe (Art-Net: the port address, shown as net, sub-net
// and universe), the destination, the sACN priority and source name, the
// Art-Net nodes found by a poll, and Send/Stop through the window's output.
// User-interface thread only.
#pragma once

#include "core/network_interfaces.h"
#include "core/network_output.h"
#include "core/network_settings.h"

#include <QGroupBox>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// What the group asks of the window.
class NetworkOutputControl {
public:
    virtual bool OutputOpen() const = 0;
    // Opens the network output and starts frames; a failure is reported to
    // the operator and leaves the output closed.
    virtual void OpenNetworkOutput(const NetworkTarget &target) = 0;
    virtual void CloseOutput() = 0;
    // Polls for Art-Net nodes from the interface (empty: the system's
    // choice) to the destination (empty: its broadcast).
    virtual std::vector<ArtNetNode> PollNodes(const std::string &interfaceAddress,
                                              const std::string &destination) = 0;

protected:
    ~NetworkOutputControl() = default;
};

class NetworkGroup : public QGroupBox {
    Q_OBJECT

public:
    NetworkGroup(NetworkOutputControl &output, QWidget *parent);

    // The interfaces the list offers after "any interface".
    void SetInterfaces(const std::vector<NetworkInterface> &interfaces);
    // Fills the controls; the CID and ReopenAfterUnplug are kept as given.
    void ShowValues(const NetworkValues &values);
    // The controls as values, with the CID and ReopenAfterUnplug last shown.
    NetworkValues Values() const;
    // What Send opens.
    NetworkTarget Target() const;
    // Send/Stop caption; the settings can be changed only while closed.
    void UpdateOutputControls();

    // Net, sub-net and universe of an Art-Net port address, as shown.
    static QString PortAddressText(int portAddress);

private:
    uint8_t Kind() const;
    void KindChanged();
    void UniverseChanged(int value);
    void btNetworkSendClick();
    void btFindNodesClick();
    void cbNodesActivated(int index);

    NetworkOutputControl &Output;
    NetworkValues Shown;
    bool Filling = false;
    std::vector<ArtNetNode> Nodes;

    QRadioButton *rbSACN;
    QRadioButton *rbArtNet;
    QComboBox *cbNetInterface;
    QSpinBox *edUniverse;
    QLabel *laPortAddress;
    QLineEdit *edDestination;
    QSpinBox *edPriority;
    QLineEdit *edSourceName;
    QPushButton *btFindNodes;
    QComboBox *cbNodes;
    QPushButton *btNetworkSend;
};
