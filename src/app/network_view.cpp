// SPDX-License-Identifier: Apache-2.0
// The main window's network output: a tool window holding the network group
// (sACN and Art-Net through the same output session as the USB kinds), the
// "Reopen after unplug" option, and Network.xml, where both are kept beside
// Settings.xml.
#include "app/main.h"

#include "app/message_boxes.h"
#include "app/settings_folder.h"
#include "core/network_interfaces.h"
#include "core/network_output.h"
#include "pages/network_group.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace {

// How long a poll listens for Art-Net nodes' replies (a node answers within 3 s).
constexpr std::chrono::milliseconds NodePollWait{3000};

QString Qs(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// Needs ToolBar to exist already, and must run before LoadNetworkSettings, which fills Network and
// actReopenAfterUnplug.
void TfmMain::BuildNetworkView()
{
    actReopenAfterUnplug = new QAction(tr("Reopen after unplug"), this);
    actReopenAfterUnplug->setObjectName(QStringLiteral("actReopenAfterUnplug"));
    actReopenAfterUnplug->setCheckable(true);
    // On by default; LoadNetworkSettings then sets it from Network.xml.
    actReopenAfterUnplug->setChecked(true);
    actReopenAfterUnplug->setToolTip(
        tr("Open a USB adapter that was pulled out while sending again when it is back"));
    addAction(actReopenAfterUnplug);
    // The session follows each toggle, whether it starts from the action, the check box or a load.
    connect(actReopenAfterUnplug, &QAction::toggled, this,
            [this](bool on) { Session.SetReopenAfterUnplug(on); });

    actNetwork = new QAction(tr("Network"), this);
    actNetwork->setObjectName(QStringLiteral("actNetwork"));
    actNetwork->setCheckable(true);
    actNetwork->setToolTip(tr("sACN and Art-Net output, and the output options"));
    addAction(actNetwork);
    btNetwork = new QToolButton(ToolBar);
    btNetwork->setObjectName(QStringLiteral("btNetwork"));
    btNetwork->setDefaultAction(actNetwork);
    btNetwork->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btNetwork->setAutoRaise(true);
    ToolBar->addWidget(btNetwork);
    fmNetwork = new QDialog(this);
    fmNetwork->setModal(false);
    fmNetwork->setObjectName(QStringLiteral("fmNetwork"));
    fmNetwork->setWindowTitle(tr("Network Output"));
    Network = new NetworkGroup(*this, fmNetwork);
    auto *reopen = new QCheckBox(actReopenAfterUnplug->text(), fmNetwork);
    reopen->setObjectName(QStringLiteral("cbReopenAfterUnplug"));
    reopen->setToolTip(actReopenAfterUnplug->toolTip());
    reopen->setChecked(actReopenAfterUnplug->isChecked());
    // The two connections keep the check box and the action in step; they do not loop, because
    // setChecked with the value already held emits no toggled.
    connect(reopen, &QCheckBox::toggled, actReopenAfterUnplug, &QAction::setChecked);
    connect(actReopenAfterUnplug, &QAction::toggled, reopen, &QCheckBox::setChecked);
    auto *layout = new QVBoxLayout(fmNetwork);
    layout->addWidget(Network);
    layout->addWidget(reopen);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Closed by its own title bar: the tool-bar button follows.
    connect(fmNetwork, &QDialog::finished, actNetwork, [this] { actNetwork->setChecked(false); });

    // The list of IPv4 interfaces is read again each time the window is opened, and only when it
    // is opened, not when it is closed.
    connect(actNetwork, &QAction::toggled, this, [this](bool on) {
        if (on) {
            Network->SetInterfaces(ListIpv4Interfaces());
            Network->UpdateOutputControls();
        }
        fmNetwork->setVisible(on);
    });
}

void TfmMain::LoadNetworkSettings()
{
    // SettingsPath is joined without a separator, so it must already end with one.
    NetworkFileName = SettingsPath + QStringLiteral("Network.xml");
    NetworkValues values;
    const SettingsResult result = ReadNetworkFile(NativePath(NetworkFileName), values);
    if (!result.ok) {
        // Defaults go on; the broken file is kept aside at the next save.
        NetworkFileBroken = true;
        Note(QStringLiteral("network settings not read: ") + Qs(result.errorText));
        PresentMessage(nullptr, QMessageBox::Warning, Qs(result.errorText), QMessageBox::Ok,
                       QMessageBox::Ok);
    }
    // Changes that the reader made to the values are logged even when the file was read
    // successfully.
    for (const std::string &adjusted : values.adjusted)
        Note(QStringLiteral("network settings: ") + Qs(adjusted));
    Network->ShowValues(values);
    // Both calls are needed: setChecked emits no toggled when the action already holds the value,
    // and then the session would keep its old setting.
    actReopenAfterUnplug->setChecked(values.reopenAfterUnplug);
    Session.SetReopenAfterUnplug(values.reopenAfterUnplug);
}

void TfmMain::SaveNetworkSettings()
{
    NetworkValues values = Network->Values();
    values.reopenAfterUnplug = actReopenAfterUnplug->isChecked();
    // The broken flag tells the writer to keep the bad file aside; it is cleared only after a
    // successful write, so a failed save keeps it aside again on the next try.
    const SettingsResult result =
        WriteNetworkFile(NativePath(NetworkFileName), values, NetworkFileBroken);
    if (!result.ok) {
        Note(QStringLiteral("network settings not saved: ") + Qs(result.errorText));
        PresentMessage(this, QMessageBox::Critical, Qs(result.errorText), QMessageBox::Ok,
                       QMessageBox::Ok);
        return;
    }
    NetworkFileBroken = false;
}

void TfmMain::OpenNetworkOutput(const NetworkTarget &target)
{
    // Whatever output is open, USB or network, is closed first.
    if (Session.IsOpen())
        ClosePort(); // one output at a time
    // An empty error string means the output opened.
    const std::string error = Session.OpenNetwork(target);
    if (!error.empty()) {
        Note(QStringLiteral("network output not opened: ") + Qs(error));
        PresentMessage(this, QMessageBox::Critical, Qs(error), QMessageBox::Ok, QMessageBox::Ok);
    } else {
        Note(QStringLiteral("opened ") + Qs(Session.Adapter().description));
    }
    // Runs after either outcome, so the controls show the session's real state.
    UpdatePortControls();
}

std::vector<ArtNetNode> TfmMain::PollNodes(const std::string &interfaceAddress,
                                           const std::string &destination)
{
    std::string error;
    // NodePollWait is passed as the time to listen for replies.
    std::vector<ArtNetNode> nodes =
        PollArtNetNodes(interfaceAddress, destination, NodePollWait, error);
    // The nodes are still returned after an error; the list may then be partial or empty.
    if (!error.empty()) {
        Note(QStringLiteral("Art-Net poll: ") + Qs(error));
        PresentMessage(this, QMessageBox::Warning, Qs(error), QMessageBox::Ok, QMessageBox::Ok);
    }
    return nodes;
}
