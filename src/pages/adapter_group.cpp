// SPDX-License-Identifier: Apache-2.0
#include "pages/adapter_group.h"

#include "device/usb_watch.h"
#include "pages/page_host.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

namespace {

// Rows of the open list: the item as usual, then the grid lines to its right
// and below.
class GridLinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The item is painted first so the grid lines lie over its background and selection highlight;
    // save and restore keep the Mid pen from reaching whatever the view paints next with the same
    // painter.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        // Only the right and bottom edges are drawn, so each edge shared by two cells is drawn
        // once, by the cell to its left or the row above it.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

// The adapter list. Open, it shows description and serial in two columns
// with grid lines; closed, it keeps its size and shows the chosen adapter's
// description elided in the middle, or a grey hint while nothing is listed.
class AdapterList : public QComboBox {
public:
    explicit AdapterList(QWidget *parent) : QComboBox(parent) {}

    // The delegate of a two-column view, set again whenever the combo box
    // puts its own back (it does so on a change of style).
    void KeepDelegate()
    {
        // The dynamic_cast checks whether the view already has this delegate, so repeated calls
        // add nothing; a new delegate is parented to the view, which deletes it.
        if (!dynamic_cast<GridLinesDelegate *>(view()->itemDelegate()))
            view()->setItemDelegate(new GridLinesDelegate(view()));
    }

protected:
    // The frame and arrow come from the style as usual, but the label is drawn with text elided
    // here to the edit field's width, so a long description never widens the box.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The room for the text is the edit field's width less 2 pixels.
        const int room =
            style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                .width() -
            2;
        // Index -1 means nothing is chosen, either because the list is empty or the index was set
        // to -1; the hint is then drawn in the placeholder colour and cut at its end, while a
        // description is cut in the middle so its start and end both stay readable.
        if (currentIndex() < 0) {
            option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
            option.currentText = fontMetrics().elidedText(placeholderText(), Qt::ElideRight, room);
        } else {
            option.currentText = fontMetrics().elidedText(currentText(), Qt::ElideMiddle, room);
        }
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

    void changeEvent(QEvent *event) override
    {
        // The base class handles the change first, and only then is the delegate put back on the
        // view.
        QComboBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            KeepDelegate();
    }
};

} // namespace

AdapterGroup::AdapterGroup(OutputControl &output, const AdapterActions &actions, QWidget *page)
    : QGroupBox(tr("USB Adapter"), page), Output(output), Actions(actions)
{
    setObjectName(QStringLiteral("AdvGroupBox3"));
    setGeometry(259, 2, 213, 72);

    rbDMXOpen = new QRadioButton(tr("DMX Open"), this);
    rbDMXOpen->setObjectName(QStringLiteral("RadioButton1"));
    rbDMXOpen->setGeometry(8, 18, 86, 20);
    rbDMXPro = new QRadioButton(tr("DMX Pro"), this);
    rbDMXPro->setObjectName(QStringLiteral("RadioButton2"));
    rbDMXPro->setGeometry(96, 18, 80, 20);
    // With auto-exclusivity off, which button is checked is decided by BindRadio and the actions'
    // check marks alone, never by one button unchecking the other.
    rbDMXOpen->setAutoExclusive(false);
    rbDMXPro->setAutoExclusive(false);

    btRescanPorts = new QPushButton(Actions.rescanPorts->icon(), tr("Rescan"), this);
    btRescanPorts->setObjectName(QStringLiteral("BitBtn2"));
    btRescanPorts->setGeometry(130, 42, 78, 24);

    // The concrete pointer is kept so KeepDelegate can be called below; everything else goes
    // through the QComboBox pointer.
    auto *list = new AdapterList(this);
    edDongleList = list;
    edDongleList->setObjectName(QStringLiteral("edDongleList"));
    edDongleList->setGeometry(6, 42, 120, 24);
    // The hint is drawn while the index is -1, and ShowChoiceTip also uses it as the tooltip then.
    edDongleList->setPlaceholderText(tr("No adapter found: plug one in and press Rescan"));
    // Two columns in the drop-down: description and serial number.
    constexpr int DescriptionWidth = 150;
    constexpr int SerialWidth = 75;
    DongleRows = new QStandardItemModel(0, 2, edDongleList);
    auto *view = new QTreeView(edDongleList);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    view->setUniformRowHeights(true);
    view->setTextElideMode(Qt::ElideMiddle);
    // With stretching off, the columns keep the widths set below instead of the last one filling
    // the rest of the view.
    view->header()->setStretchLastSection(false);
    edDongleList->setModel(DongleRows);
    edDongleList->setView(view);
    // This runs after setView, so the grid-line delegate goes onto the view the drop-down actually
    // shows.
    list->KeepDelegate();
    view->setColumnWidth(0, DescriptionWidth);
    view->setColumnWidth(1, SerialWidth);
    // The drop-down is wider than the 120-pixel box: both columns plus a frame on each side, 150 +
    // 75 + 2 × frame width.
    view->setMinimumWidth(DescriptionWidth + SerialWidth + 2 * view->frameWidth());
    edDongleList->setCurrentIndex(-1);
    connect(edDongleList, &QComboBox::currentIndexChanged, this, &AdapterGroup::ShowChoiceTip);
    // Called once here, so the box has a tooltip before any index change.
    ShowChoiceTip();

    connect(Actions.usbPort, &QAction::triggered, this, &AdapterGroup::actUSBPortExecute);
    connect(Actions.rescanPorts, &QAction::triggered, this, &AdapterGroup::actRescanPortsExecute);
    connect(Actions.dmxOpen, &QAction::triggered, this, &AdapterGroup::actDMXOpenExecute);
    connect(Actions.dmxPro, &QAction::triggered, this, &AdapterGroup::actDMXProExecute);
    connect(btRescanPorts, &QPushButton::clicked, Actions.rescanPorts, &QAction::trigger);
    connect(Actions.rescanPorts, &QAction::enabledChanged, btRescanPorts, &QWidget::setEnabled);
    BindRadio(rbDMXOpen, Actions.dmxOpen);
    BindRadio(rbDMXPro, Actions.dmxPro);

    // The list follows the bus while no adapter is open: notified where the
    // system tells, else listed again once a second while it is showing.
    Watch = WatchUsbAdapters([this] {
        // The watch's callback is not acted on directly; the queued call runs FollowTheBus later
        // from this object's event loop.
        QMetaObject::invokeMethod(
            this, [this] { FollowTheBus(); }, Qt::QueuedConnection);
    });
    auto *poll = new QTimer(this);
    poll->setInterval(ListAgainEveryMs);
    connect(poll, &QTimer::timeout, this, [this] {
        // Polling only fills in where the watch reports no hotplug notice, and only while the
        // group is visible; FollowTheBus also skips the scan while an adapter is open.
        if (!Watch->Hotplug() && isVisible())
            FollowTheBus();
    });
    poll->start();
}

AdapterGroup::~AdapterGroup() = default;

void AdapterGroup::FollowTheBus()
{
    // While an adapter is open the list is disabled and left as it is; KeepChoice::Yes keeps the
    // chosen adapter selected across the rescan.
    if (!Output.OutputOpen())
        ScanDevices(KeepChoice::Yes);
}

void AdapterGroup::BindRadio(QRadioButton *radio, QAction *action)
{
    connect(radio, &QRadioButton::toggled, this, [this, radio, action](bool on) {
        if (SyncingInterfaceRadios)
            return;
        // With auto-exclusivity off, a click on the checked button unchecks it; that is undone
        // here by restoring the action's check mark, with the flag set so the restore is not taken
        // as a click.
        if (!on) { // a radio button cannot be unchecked by a click
            SyncingInterfaceRadios = true;
            radio->setChecked(action->isChecked());
            SyncingInterfaceRadios = false;
            return;
        }
        // The action's handler sets both actions' check marks, and their toggled signals then
        // bring both buttons into line.
        action->trigger();
    });
    connect(action, &QAction::toggled, this, [this, radio](bool on) {
        // The flag stops the radio's own handler from triggering the action again.
        SyncingInterfaceRadios = true;
        radio->setChecked(on);
        SyncingInterfaceRadios = false;
    });
}

void AdapterGroup::SelectInterface(uint8_t kind)
{
    // The output is closed first, so UpdatePortControls sees it closed and nothing stays open on
    // an adapter of the previous kind.
    Output.CloseOutput();
    InterfaceType = kind;
    Actions.dmxOpen->setChecked(kind == itDMXOpen);
    Actions.dmxPro->setChecked(kind == itDMXPro);
    UpdatePortControls();
    ScanDevices();
}

void AdapterGroup::ScanDevices(KeepChoice keep)
{
    // The choice is read before the list is cleared; a Rescan (KeepChoice::No) keeps nothing and
    // lands on the first row.
    const std::optional<AdapterRow> chosen =
        keep == KeepChoice::Yes ? SelectedAdapter() : std::nullopt;
    std::vector<AdapterRow> rows = ScanAdapters(InterfaceType);
    // Only a bus-driven scan may stop here. Example: the same two adapters come back in the same
    // order, so the model, the selection and the output are left as they are; a Rescan always
    // rebuilds.
    if (keep == KeepChoice::Yes && rows.size() == Listed.size() &&
        std::equal(rows.begin(), rows.end(), Listed.begin(), SameAdapter))
        return; // nothing came or went
    DongleRows->removeRows(0, DongleRows->rowCount());
    // Setting -1 before refilling means the later setCurrentIndex(choice) always changes the index
    // from -1 when a row exists, so ShowChoiceTip runs for the new rows.
    edDongleList->setCurrentIndex(-1);
    Listed = std::move(rows);
    int choice = Listed.empty() ? -1 : 0;
    for (const AdapterRow &row : Listed) {
        // A clone shows its place on the USB tree where its serial would not tell.
        QList<QStandardItem *> items{new QStandardItem(QString::fromLocal8Bit(row.description)),
                                     new QStandardItem(QString::fromLocal8Bit(IdentityText(row)))};
        const QString tip = items[0]->text() + QLatin1Char('\n') + items[1]->text();
        for (QStandardItem *item : items)
            item->setToolTip(tip);
        // The row count before the append is the index this row receives. Example: a match on the
        // third row gives choice 2; if the chosen adapter is gone, choice stays 0.
        if (chosen && SameAdapter(row, *chosen))
            choice = DongleRows->rowCount();
        DongleRows->appendRow(items);
    }
    edDongleList->setCurrentIndex(choice);
    // Open is only offered while at least one adapter is listed, and the output is told the
    // current listing.
    Actions.usbPort->setEnabled(DongleRows->rowCount() > 0);
    Output.AdaptersListed(Listed);
}

void AdapterGroup::ShowChoiceTip()
{
    // An index of -1 gives no item, so the hint becomes the tooltip.
    const QStandardItem *chosen = DongleRows->item(edDongleList->currentIndex(), 0);
    edDongleList->setToolTip(chosen ? chosen->toolTip() : edDongleList->placeholderText());
}

std::optional<AdapterRow> AdapterGroup::SelectedAdapter() const
{
    const int row = edDongleList->currentIndex();
    // Rows are appended in the order of Listed, so the combo index is also the index into Listed.
    if (row < 0 || row >= static_cast<int>(Listed.size()))
        return std::nullopt;
    return Listed[static_cast<size_t>(row)];
}

void AdapterGroup::actUSBPortExecute()
{
    // The one action toggles: when an adapter is open it closes it, otherwise it opens the chosen
    // one.
    if (Output.OutputOpen()) {
        Output.CloseOutput();
        return;
    }
    const std::optional<AdapterRow> adapter = SelectedAdapter();
    if (!adapter)
        return; // nothing listed, nothing to open
    Output.OpenOutput(*adapter);
}

void AdapterGroup::UpdatePortControls()
{
    const bool open = Output.OutputOpen();
    edDongleList->setEnabled(!open);
    Actions.rescanPorts->setEnabled(!open);
    Actions.usbPort->setText(open ? tr("Close") : tr("Open"));
}
