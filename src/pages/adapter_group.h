// SPDX-License-Identifier: Apache-2.0
// The "USB Adapter" group: the adapter kind ("DMX Open" or "DMX Pro"), the
// list of attached adapters of that kind, Rescan, and opening or closing the
// chosen adapter through the window's output. The window owns the four
// actions; the group runs them and keeps their state. User-interface thread
// only.
#pragma once

#include "core/adapter_connection.h"
#include "core/global.h"

#include <QGroupBox>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class OutputControl;
class UsbWatch;
class QAction;
class QComboBox;
class QPushButton;
class QRadioButton;
class QStandardItemModel;

struct AdapterActions {
    QAction *usbPort;
    QAction *rescanPorts;
    QAction *dmxOpen;
    QAction *dmxPro;
};

class AdapterGroup : public QGroupBox {
    Q_OBJECT

public:
    AdapterGroup(OutputControl &output, const AdapterActions &actions, QWidget *page);
    ~AdapterGroup() override;

    // Where nothing tells of adapters coming and going, the list is made
    // again this often while it shows and no adapter is open.
    static constexpr int ListAgainEveryMs = 1000;

    // Closes the output, takes the kind (0 "DMX Open", 1 "DMX Pro") and lists
    // the attached adapters of that kind.
    void SelectInterface(uint8_t kind);
    // The list, the Rescan action and the Open/Close caption follow whether
    // the output is open.
    void UpdatePortControls();

private:
    // The adapter chosen in the list; nothing when the list is empty.
    std::optional<AdapterRow> SelectedAdapter() const;
    enum class KeepChoice { No, Yes };
    // Lists the adapters of the selected kind; Rescan selects the first row,
    // a change on the bus keeps the chosen adapter when it is still there.
    void ScanDevices(KeepChoice keep = KeepChoice::No);
    void FollowTheBus();
    // The closed list's tooltip: the chosen adapter's description and serial,
    // or the hint while nothing is listed.
    void ShowChoiceTip();
    void actUSBPortExecute();
    void actDMXOpenExecute() { SelectInterface(itDMXOpen); }
    void actDMXProExecute() { SelectInterface(itDMXPro); }
    void actRescanPortsExecute() { ScanDevices(); }
    // A radio button runs its action only when it becomes checked; the
    // action's check mark drives the button.
    void BindRadio(QRadioButton *radio, QAction *action);

    OutputControl &Output;
    AdapterActions Actions;
    QRadioButton *rbDMXOpen;
    QRadioButton *rbDMXPro;
    bool SyncingInterfaceRadios = false;
    QComboBox *edDongleList;
    QStandardItemModel *DongleRows;
    // The rows as listed: clones are opened by their place on the USB tree,
    // which the list does not show.
    std::vector<AdapterRow> Listed;
    QPushButton *btRescanPorts;
    std::unique_ptr<UsbWatch> Watch;
};
