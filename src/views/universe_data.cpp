// SPDX-License-Identifier: Apache-2.0
#include "views/universe_data.h"

#include "core/global.h"
#include "views/status_panel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QSizeGrip>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Grid and status-line sizes in pixels. The value column and row sizes also serve as each cell's
// size hint.
constexpr int HeaderColumnWidth = 23;
constexpr int ValueColumnWidth = 35;
constexpr int HeaderRowHeight = 22;
constexpr int ValueRowHeight = 18;
constexpr int StatusBarHeight = 19;
// Seven panels, left to right. StatusPanelTexts fills the first six on each update, so the last
// keeps its empty start text.
constexpr std::array<int, StatusPanelCount> PanelWidths{105, 75, 50, 45, 40, 90, 50};
// Shown before the first update. Tr returns a text with no translation unchanged, so the unmarked
// "---%" and the empty text pass through as they are.
constexpr std::array<const char *, StatusPanelCount> PanelStartTexts{
    QT_TRANSLATE_NOOP("TfmUniverseData", "Start Code -- Dec"),
    QT_TRANSLATE_NOOP("TfmUniverseData", "Channel ---"),
    QT_TRANSLATE_NOOP("TfmUniverseData", "--- Dec"),
    QT_TRANSLATE_NOOP("TfmUniverseData", "-- Hex"),
    "---%",
    QT_TRANSLATE_NOOP("TfmUniverseData", "Frame Size ---"),
    ""};

// The window's texts, in the operator's language.
QString Tr(const char *text)
{
    return QCoreApplication::translate("TfmUniverseData", text);
}

constexpr int RightAligned = Qt::AlignRight | Qt::AlignVCenter;

// Two upper-case hex digits, zero-padded: 10 gives "0A" and 255 gives "FF".
QString Hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// One id for each display format and level: id = format × 256 + level. Format 1 with level 10
// gives id 266, which shows "0A".
constexpr int CellIdCount = (MaxDisplayFormat + 1) * 256;

// Every text a cell can show, made once, so that a refill only writes
// small ids and never formats or allocates.
const std::array<QString, CellIdCount> &CellTexts()
{
    // Built once on first use, holding every level in every format; later calls return the same
    // table.
    static const std::array<QString, CellIdCount> texts = [] {
        std::array<QString, CellIdCount> t;
        for (int id = 0; id < CellIdCount; ++id)
            t[id] = CellText(static_cast<uint8_t>(id % 256), id / 256);
        return t;
    }();
    return texts;
}

// Draws a value cell: band and grid come from the view, the text from
// prepared static texts. The general delegate lays out each text anew on
// every paint, which costs most of a repaint of 512 cells.
class TCellPainter : public QAbstractItemDelegate {
public:
    TCellPainter(const TUniverseModel *model, QObject *parent)
        : QAbstractItemDelegate(parent), model_(model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Disabled takes precedence: a disabled grid paints in disabled colours whether or not its
        // window is active.
        const QPalette::ColorGroup group =
            !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (option.state & QStyle::State_Active) ? QPalette::Active
                                                    : QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        const uint16_t id = model_->CellId(index);
        // A blank cell draws no text, but its selection and focus still show.
        if (id != TUniverseModel::BlankCell) {
            // All the texts are laid out again only when the font differs from the last one, so
            // after the first paint only a font change costs a full layout.
            Prepare(option.font);
            const QStaticText &text = texts_[id];
            const QSizeF size = text.size();
            painter->setFont(option.font);
            // Channels beyond the frame's end are not sent: drawn greyed.
            const bool sent = TUniverseModel::ChannelSent(TUniverseModel::ChannelOf(index));
            painter->setPen(
                option.palette.color(sent ? group : QPalette::Disabled,
                                     selected ? QPalette::HighlightedText : QPalette::Text));
            // Right-aligned 3 px from the cell's right edge and centred vertically, using the
            // text's laid-out size.
            painter->drawStaticText(
                QPointF(option.rect.right() - CellPadding - size.width(),
                        option.rect.top() + (option.rect.height() - size.height()) / 2),
                text);
        }
        // The style draws the focus frame, on the highlight colour when the cell is selected and
        // on the base colour otherwise.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor =
                option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {ValueColumnWidth, ValueRowHeight};
    }

private:
    static constexpr int CellPadding = 3;

    // Lays out every cell text once per font.
    void Prepare(const QFont &font) const
    {
        if (prepared_ && font == font_)
            return;
        const auto &strings = CellTexts();
        for (int id = 0; id < CellIdCount; ++id) {
            texts_[id].setTextFormat(Qt::PlainText);
            texts_[id].setText(strings[id]);
            texts_[id].prepare(QTransform(), font);
        }
        font_ = font;
        prepared_ = true;
    }

    const TUniverseModel *model_;
    mutable std::array<QStaticText, CellIdCount> texts_;
    mutable QFont font_;
    mutable bool prepared_ = false;
};

QFont GridFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSize(8);
    return font;
}

} // namespace

// Format 0 is decimal, 1 is two-digit hex and 2 is the percent from LevelPercent; any other format
// gives an empty text. Level 255 gives "255" or "FF".
QString CellText(uint8_t level, int displayFormat)
{
    switch (displayFormat) {
    case 0:
        return QString::number(int(level));
    case 1:
        return Hex2(level);
    case 2:
        return QString::number(LevelPercent(level));
    default:
        return {};
    }
}

// The row as two upper-case hex digits followed by an x: row 3 gives "03x".
QString RowHeaderText(int row)
{
    return Hex2(row) + QLatin1Char('x');
}

QString ColumnHeaderText(int column)
{
    // The column as upper-case hex without padding: column 10 gives "A".
    return QString::number(column, 16).toUpper();
}

// Texts for the first six panels. A non-zero start code gets the highlight prefix, so that panel
// turns yellow.
std::array<QString, 6> StatusPanelTexts(int channel, uint8_t level, uint8_t startCode,
                                        bool limitLength, int endChannel)
{
    const QString prefix = QString::fromUtf16(HighlightPrefix);
    const QString startText =
        Tr(QT_TRANSLATE_NOOP("TfmUniverseData", "Start Code %1 Dec")).arg(int(startCode));
    // The frame is short only when the length is limited and ends before MaxChannel. The size then
    // shows endChannel + 1 on yellow: endChannel 99 gives "Frame Size 100". Otherwise it shows
    // FrameSlots, plain.
    const bool shortFrame = limitLength && endChannel < MaxChannel;
    return {
        startCode == 0 ? startText : prefix + startText,
        Tr(QT_TRANSLATE_NOOP("TfmUniverseData", "Channel %1")).arg(channel),
        Tr(QT_TRANSLATE_NOOP("TfmUniverseData", "%1 Dec")).arg(int(level)),
        Tr(QT_TRANSLATE_NOOP("TfmUniverseData", "%1 Hex")).arg(Hex2(level)),
        QStringLiteral("%1%").arg(LevelPercent(level)),
        (shortFrame ? prefix : QString()) +
            Tr(QT_TRANSLATE_NOOP("TfmUniverseData", "Frame Size %1"))
                .arg(shortFrame ? endChannel + 1 : FrameSlots),
    };
}

TUniverseModel::TUniverseModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Every cell is blank until the first Refill.
    cells_.fill(BlankCell);
}

const QString &TUniverseModel::IdText(uint16_t id)
{
    // Any id past the table reads as this empty text.
    static const QString blank;
    return id < CellIdCount ? CellTexts()[id] : blank;
}

void TUniverseModel::Refill(int displayFormat)
{
    // A format outside 0 to MaxDisplayFormat leaves the cells as they were and signals nothing.
    if (displayFormat < 0 || displayFormat > MaxDisplayFormat)
        return;
    const int base = displayFormat * 256;
    // Cell i holds channel i + 1, since OutputFrame counts channels from 1. Format 2 with level
    // 128 stores 640.
    for (int i = 0; i < ChannelCount; ++i)
        cells_[i] = static_cast<uint16_t>(base + OutputFrame.Get(i + 1));
    // One signal covers the whole grid, instead of one per cell.
    emit dataChanged(index(0, 0), index(GridValueRows - 1, GridValueColumns - 1),
                     {Qt::DisplayRole});
}

int TUniverseModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : GridValueRows;
}

int TUniverseModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : GridValueColumns;
}

QVariant TUniverseModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The display text comes from the prepared table by the cell's id; a read does no formatting.
    if (role == Qt::DisplayRole)
        return IdText(CellId(index));
    if (role == Qt::TextAlignmentRole)
        return RightAligned;
    if (role == Qt::ToolTipRole)
        return CellToolTip(ChannelOf(index), OutputFrame.Get(ChannelOf(index)));
    // Channels past the frame's end get the disabled text colour for any view that reads this
    // role.
    if (role == Qt::ForegroundRole && !ChannelSent(ChannelOf(index)))
        return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

QString CellToolTip(int channel, uint8_t level)
{
    // Shows the channel, then the level in decimal, two-digit hex and percent.
    return Tr(QT_TRANSLATE_NOOP("TfmUniverseData", "Channel %1: %2, %3, %4%"))
        .arg(channel)
        .arg(level)
        .arg(QStringLiteral("%1").arg(level, 2, 16, QLatin1Char('0')).toUpper())
        .arg(LevelPercent(level));
}

QVariant TUniverseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole)
        return orientation == Qt::Horizontal ? ColumnHeaderText(section) : RowHeaderText(section);
    if (role == Qt::TextAlignmentRole)
        return RightAligned;
    return {};
}

Qt::ItemFlags TUniverseModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A tool window that hides on close; UpdateGrid refills it from the shared output frame.
TfmUniverseData::TfmUniverseData(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(tr("Channel Data"));
    setFont(GridFont());

    model_ = new TUniverseModel(this);
    grUniverseData = new QTableView(this);
    grUniverseData->setObjectName(QStringLiteral("grUniverseData"));
    grUniverseData->setModel(model_);
    // The painter is owned by the view and draws every value cell.
    grUniverseData->setItemDelegate(new TCellPainter(model_, grUniverseData));
    grUniverseData->setSelectionMode(QAbstractItemView::SingleSelection);
    grUniverseData->setSelectionBehavior(QAbstractItemView::SelectItems);
    grUniverseData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grUniverseData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grUniverseData->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grUniverseData->setAlternatingRowColors(true);
    grUniverseData->setCornerButtonEnabled(false);
    grUniverseData->setWordWrap(false);

    QFont bold = font();
    bold.setBold(true);
    // Both headers are bold, fixed-size and not clickable. They are also watched for mouse
    // releases, so a click on them updates the status line.
    for (QHeaderView *header :
         {grUniverseData->horizontalHeader(), grUniverseData->verticalHeader()}) {
        header->setFont(bold);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setDefaultAlignment(Qt::Alignment(RightAligned));
        header->viewport()->installEventFilter(this);
    }
    QHeaderView *columns = grUniverseData->horizontalHeader();
    columns->setMinimumSectionSize(ValueColumnWidth);
    columns->setDefaultSectionSize(ValueColumnWidth);
    columns->setFixedHeight(HeaderRowHeight);
    QHeaderView *rows = grUniverseData->verticalHeader();
    rows->setMinimumSectionSize(ValueRowHeight);
    rows->setDefaultSectionSize(ValueRowHeight);
    // This is only the starting width; FitHeaderColumn widens it into any spare width.
    rows->setFixedWidth(HeaderColumnWidth);
    grUniverseData->viewport()->installEventFilter(this);
    // Starts on the first cell, so the status line names channel 1 before any click.
    grUniverseData->setCurrentIndex(model_->index(0, 0));
    // The status line follows the current cell when the keyboard moves it too.
    connect(grUniverseData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateStatusBar(); });

    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(StatusBarHeight);
    auto *bar = new QHBoxLayout(StatusBar);
    bar->setContentsMargins(0, 1, 0, 0);
    bar->setSpacing(2);
    for (int i = 0; i < StatusPanelCount; ++i) {
        // The start texts are translated here, once, into the operator's language.
        panels_[i] = new TStatusPanel(PanelWidths[i], Tr(PanelStartTexts[i]), StatusBar);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        bar->addWidget(panels_[i]);
    }
    bar->addStretch(1);
    bar->addWidget(new QSizeGrip(StatusBar), 0, Qt::AlignBottom | Qt::AlignRight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grUniverseData, 1);
    layout->addWidget(StatusBar);

    // The width is fixed to the design; only the height can change, down to MinHeight.
    setFixedWidth(DesignWidth);
    setMinimumHeight(MinHeight);
    resize(DesignWidth, DesignHeight);
}

void TfmUniverseData::UpdateGrid()
{
    model_->Refill(DisplayFormat.load(std::memory_order_relaxed));
    // Without a length limit, every channel up to MaxChannel counts as sent.
    const int sentEnd = LimitLength ? EndChannel.load() : MaxChannel;
    if (sentEnd != sentEnd_) { // the greyed cells follow the frame's end
        sentEnd_ = sentEnd;
        // The whole grid is repainted once when the sent end moves, since the greying depends on
        // it and not on the cell ids.
        grUniverseData->viewport()->update();
    }
    // The status line updates as well, since the level under the current cell may have changed.
    UpdateStatusBar();
}

void TfmUniverseData::UpdateStatusBar()
{
    const QModelIndex current = grUniverseData->currentIndex();
    // Row r and column c map to channel r × GridValueColumns + c + 1; with no current cell the
    // line shows MinChannel.
    const int channel =
        current.isValid() ? current.row() * GridValueColumns + current.column() + 1 : MinChannel;
    const auto texts = StatusPanelTexts(channel, OutputFrame.Get(channel), OutputFrame.StartCode(),
                                        LimitLength, EndChannel);
    // Only as many panels as there are texts are written; the rest keep what they had.
    for (std::size_t i = 0; i < texts.size(); ++i)
        panels_[i]->setText(texts[i]);
}

void TfmUniverseData::showEvent(QShowEvent *event)
{
    // The base handler runs first. A show the program makes then fits the header column and
    // refills the grid and the status line.
    QWidget::showEvent(event);
    // Only a real show refills; restoring from minimised is not one.
    if (!event->spontaneous()) {
        FitHeaderColumn();
        UpdateGrid();
    }
}

void TfmUniverseData::closeEvent(QCloseEvent *event)
{
    // The close box only hides the window; it lives as long as its owner.
    const bool wasVisible = isVisible();
    QWidget::closeEvent(event);
    if (wasVisible)
        emit closedByUser();
}

void TfmUniverseData::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitHeaderColumn();
}

bool TfmUniverseData::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release anywhere over the grid, header cells included.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == grUniverseData->viewport() ||
         watched == grUniverseData->horizontalHeader()->viewport() ||
         watched == grUniverseData->verticalHeader()->viewport()))
        UpdateStatusBar();
    return QWidget::eventFilter(watched, event);
}

void TfmUniverseData::FitHeaderColumn()
{
    // The header column takes whatever width the value columns leave.
    const int scrollBar = grUniverseData->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                               grUniverseData->verticalScrollBar());
    // Spare = grid width − both frames − scroll bar − value columns × 35. The header column takes
    // the spare width but never less than 23 px: spare 30 gives 30, and spare 10 gives 23.
    const int spare = grUniverseData->width() - 2 * grUniverseData->frameWidth() - scrollBar -
                      GridValueColumns * ValueColumnWidth;
    grUniverseData->verticalHeader()->setFixedWidth(std::max(HeaderColumnWidth, spare));
}
