// SPDX-License-Identifier: Apache-2.0
#include "pages/network_group.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Sets the object name and hands the same pointer back, so each widget is made, named and stored
// in one expression.
template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

NetworkGroup::NetworkGroup(NetworkOutputControl &output, QWidget *parent)
    : QGroupBox(tr("Network Output"), parent), Output(output)
{
    setObjectName(QStringLiteral("gbNetwork"));
    rbSACN = Named(new QRadioButton(QStringLiteral("sACN"), this), "rbSACN");
    rbArtNet = Named(new QRadioButton(QStringLiteral("Art-Net"), this), "rbArtNet");
    // The button group keeps exactly one of the two kinds checked.
    auto *kinds = new QButtonGroup(this);
    kinds->addButton(rbSACN);
    kinds->addButton(rbArtNet);
    rbSACN->setChecked(true);
    cbNetInterface = Named(new QComboBox(this), "cbNetInterface");
    edUniverse = Named(new QSpinBox(this), "edUniverse");
    laPortAddress = Named(new QLabel(this), "laPortAddress");
    edDestination = Named(new QLineEdit(this), "edDestination");
    edPriority = Named(new QSpinBox(this), "edPriority");
    edPriority->setRange(0, SacnMaxPriority);
    edSourceName = Named(new QLineEdit(this), "edSourceName");
    edSourceName->setMaxLength(SacnSourceNameSize - 1);
    btFindNodes = Named(new QPushButton(tr("Find Nodes"), this), "btFindNodes");
    cbNodes = Named(new QComboBox(this), "cbNodes");
    btNetworkSend = Named(new QPushButton(tr("Send"), this), "btNetworkSend");
    // With no interfaces yet, the list holds only the "any" entry, whose data is an empty address.
    SetInterfaces({});

    // The grid has three columns: captions, then controls. Column 2 takes the spare width, and
    // wide controls span columns 1 and 2.
    auto *grid = new QGridLayout(this);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(rbSACN);
    kindRow->addWidget(rbArtNet);
    kindRow->addStretch();
    kindRow->addWidget(btNetworkSend);
    int row = 0;
    grid->addLayout(kindRow, row++, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Interface"), this), row, 0);
    grid->addWidget(cbNetInterface, row++, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Universe"), this), row, 0);
    grid->addWidget(edUniverse, row, 1);
    grid->addWidget(laPortAddress, row++, 2);
    grid->addWidget(new QLabel(tr("Destination"), this), row, 0);
    grid->addWidget(edDestination, row++, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Priority"), this), row, 0);
    grid->addWidget(edPriority, row++, 1);
    grid->addWidget(new QLabel(tr("Source name"), this), row, 0);
    grid->addWidget(edSourceName, row++, 1, 1, 2);
    grid->addWidget(btFindNodes, row, 0);
    grid->addWidget(cbNodes, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    // Checking either kind toggles rbSACN, so this one connection sees every change of kind.
    connect(rbSACN, &QRadioButton::toggled, this, [this] { KindChanged(); });
    connect(edUniverse, &QSpinBox::valueChanged, this, &NetworkGroup::UniverseChanged);
    // Typing keeps the destination of the kind on show in Shown, so each kind gets its own
    // destination back when the kinds are switched. Filling stops KindChanged's own setText from
    // being stored.
    connect(edDestination, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!Filling)
            (Kind() == itSACN ? Shown.sacnDestination : Shown.artNetDestination) =
                text.trimmed().toStdString();
    });
    connect(btNetworkSend, &QPushButton::clicked, this, &NetworkGroup::btNetworkSendClick);
    connect(btFindNodes, &QPushButton::clicked, this, &NetworkGroup::btFindNodesClick);
    connect(cbNodes, &QComboBox::activated, this, &NetworkGroup::cbNodesActivated);
    KindChanged();
    UpdateOutputControls();
}

// Bits 8..14 are the net, bits 4..7 the sub-net and bits 0..3 the universe. For example, 0x1234
// shows as net 18, sub-net 3, universe 4.
QString NetworkGroup::PortAddressText(int portAddress)
{
    return tr("net %1, sub-net %2, universe %3")
        .arg((portAddress >> 8) & 0x7F)
        .arg((portAddress >> 4) & 0x0F)
        .arg(portAddress & 0x0F);
}

void NetworkGroup::SetInterfaces(const std::vector<NetworkInterface> &interfaces)
{
    // The chosen interface is found again by its address, which is kept as item data. If it is
    // gone, the list falls back to item 0, "any".
    const QString chosen = cbNetInterface->currentData().toString();
    cbNetInterface->clear();
    cbNetInterface->addItem(tr("Any (the system's route)"), QString());
    for (const NetworkInterface &i : interfaces) {
        const QString address = Text(Ipv4Text(i.address));
        // The item text is the name and the address. The data is the address alone, which Values
        // passes on.
        cbNetInterface->addItem(Text(i.name) + QStringLiteral("  ") + address, address);
    }
    const int at = cbNetInterface->findData(chosen);
    cbNetInterface->setCurrentIndex(at < 0 ? 0 : at);
}

uint8_t NetworkGroup::Kind() const
{
    return rbArtNet->isChecked() ? itArtNet : itSACN;
}

// Filling brackets the updates because setRange may clamp the old kind's universe and emit
// valueChanged, and setText emits textChanged. Without it, those leftover values would be stored
// in Shown as the new kind's.
void NetworkGroup::KindChanged()
{
    const bool sacn = Kind() == itSACN;
    Filling = true;
    if (sacn) {
        edUniverse->setRange(SacnMinUniverse, SacnMaxUniverse);
        edUniverse->setValue(Shown.sacnUniverse);
        edDestination->setText(Text(Shown.sacnDestination));
        edDestination->setPlaceholderText(tr("default: multicast group"));
    } else {
        edUniverse->setRange(0, ArtNetMaxPortAddress);
        edUniverse->setValue(Shown.artNetPortAddress);
        edDestination->setText(Text(Shown.artNetDestination));
        edDestination->setPlaceholderText(tr("default: broadcast"));
    }
    Filling = false;
    laPortAddress->setVisible(!sacn);
    // The port-address label always shows the Art-Net value in Shown, but it is visible only for
    // Art-Net.
    laPortAddress->setText(PortAddressText(Shown.artNetPortAddress));
    // Priority and source name apply to sACN only and, like the other settings, are locked while
    // the output is open.
    edPriority->setEnabled(sacn && !Output.OutputOpen());
    edSourceName->setEnabled(sacn && !Output.OutputOpen());
    btFindNodes->setEnabled(!sacn);
    // The node list stays disabled until a poll has found nodes.
    cbNodes->setEnabled(!sacn && !Nodes.empty());
}

void NetworkGroup::UniverseChanged(int value)
{
    // Values set by KindChanged itself are not stored back into Shown.
    if (Filling)
        return;
    if (Kind() == itSACN) {
        Shown.sacnUniverse = value;
    } else {
        Shown.artNetPortAddress = value;
        laPortAddress->setText(PortAddressText(value));
    }
}

void NetworkGroup::ShowValues(const NetworkValues &values)
{
    // Shown is replaced first because KindChanged, at the end, fills the universe and destination
    // from it.
    Shown = values;
    const int at = cbNetInterface->findData(Text(values.interfaceAddress));
    // A saved interface that is not in the list is added under its address alone. As the last
    // item, it is then selected by count() - 1.
    if (at < 0 && !values.interfaceAddress.empty()) // kept, though not up now
        cbNetInterface->addItem(Text(values.interfaceAddress), Text(values.interfaceAddress));
    cbNetInterface->setCurrentIndex(at < 0 ? cbNetInterface->count() - 1 : at);
    // An empty address always ends on item 0, "any".
    if (values.interfaceAddress.empty())
        cbNetInterface->setCurrentIndex(0);
    edPriority->setValue(values.priority);
    edSourceName->setText(
        Text(values.sourceName.empty() ? DefaultSourceName() : values.sourceName));
    (values.kind == itArtNet ? rbArtNet : rbSACN)->setChecked(true);
    KindChanged();
}

NetworkValues NetworkGroup::Values() const
{
    // Starting from Shown keeps the CID and the fields of the kind not on show. Only the current
    // kind's universe and destination are read from the controls.
    NetworkValues v = Shown;
    v.adjusted.clear();
    v.kind = Kind();
    v.interfaceAddress = cbNetInterface->currentData().toString().toStdString();
    const std::string destination = edDestination->text().trimmed().toStdString();
    (v.kind == itSACN ? v.sacnDestination : v.artNetDestination) = destination;
    (v.kind == itSACN ? v.sacnUniverse : v.artNetPortAddress) = edUniverse->value();
    v.priority = edPriority->value();
    v.sourceName = edSourceName->text().toStdString();
    return v;
}

NetworkTarget NetworkGroup::Target() const
{
    const NetworkValues v = Values();
    NetworkTarget t;
    t.kind = v.kind;
    t.interfaceAddress = v.interfaceAddress;
    t.destination = v.kind == itSACN ? v.sacnDestination : v.artNetDestination;
    // For Art-Net, the universe field carries the whole port address.
    t.universe = v.kind == itSACN ? v.sacnUniverse : v.artNetPortAddress;
    t.source.cid = v.cid;
    // An empty source name sends DefaultSourceName, the same name ShowValues puts in the edit.
    t.source.SetName(v.sourceName.empty() ? DefaultSourceName() : v.sourceName);
    t.source.priority = static_cast<uint8_t>(v.priority);
    return t;
}

void NetworkGroup::UpdateOutputControls()
{
    const bool open = Output.OutputOpen();
    btNetworkSend->setText(open ? tr("Stop") : tr("Send"));
    // The kind, interface, universe and destination are locked while the output is open.
    // KindChanged then sets the priority, source-name and node controls, which also depend on the
    // output state.
    for (QWidget *w : {static_cast<QWidget *>(rbSACN), static_cast<QWidget *>(rbArtNet),
                       static_cast<QWidget *>(cbNetInterface), static_cast<QWidget *>(edUniverse),
                       static_cast<QWidget *>(edDestination)})
        w->setEnabled(!open);
    KindChanged();
}

void NetworkGroup::btNetworkSendClick()
{
    if (Output.OutputOpen()) {
        Output.CloseOutput();
    } else {
        // The controls are saved into Shown before opening, so the settings sent match those
        // KindChanged refills afterwards.
        Shown = Values();
        Output.OpenNetworkOutput(Target());
    }
    // This runs in both branches. If opening failed, the output stays closed and the caption stays
    // "Send".
    UpdateOutputControls();
}

void NetworkGroup::btFindNodesClick()
{
    // Shown is taken from the controls, so the poll uses the interface and Art-Net destination on
    // show.
    Shown = Values();
    Nodes = Output.PollNodes(Shown.interfaceAddress, Shown.artNetDestination);
    cbNodes->clear();
    // Each item shows the address, the short name and, when the node reports output ports, their
    // port addresses in parentheses. Item i stands for Nodes[i].
    for (const ArtNetNode &node : Nodes) {
        QString ports;
        for (uint16_t port : node.outputPorts)
            ports += (ports.isEmpty() ? QString() : QStringLiteral(" ")) +
                     Text(ArtNetPortAddressText(port));
        cbNodes->addItem(Text(Ipv4Text(node.address)) + QStringLiteral("  ") +
                         Text(node.shortName) +
                         (ports.isEmpty() ? QString() : QStringLiteral("  (") + ports + ')'));
    }
    // With no answers, a single placeholder item is shown and the list is disabled. Nodes stays
    // empty, so cbNodesActivated ignores the placeholder.
    if (Nodes.empty())
        cbNodes->addItem(tr("no nodes answered"));
    cbNodes->setEnabled(!Nodes.empty());
}

void NetworkGroup::cbNodesActivated(int index)
{
    // The bounds check turns away the placeholder item. While the output is open, the destination
    // and universe are locked and left as they are.
    if (index < 0 || index >= static_cast<int>(Nodes.size()) || Output.OutputOpen())
        return;
    const ArtNetNode &node = Nodes[static_cast<size_t>(index)];
    // These setters raise textChanged and valueChanged, so the node's address and first port are
    // stored into Shown and the port-address label follows. The node list is enabled only with
    // Art-Net chosen.
    edDestination->setText(Text(Ipv4Text(node.address)));
    if (!node.outputPorts.empty())
        edUniverse->setValue(node.outputPorts.front());
}
