// SPDX-License-Identifier: Apache-2.0
#include "pages/settings_panel.h"

#include "core/global.h"
#include "pages/controls.h"
#include "pages/page_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <initializer_list>

namespace {

// The groups keep their designed sizes, which leave a caption little room
// with some fonts: such a caption is set smaller rather than cut off.
constexpr qreal SmallestPoints = 6.0;

// Steps the point size down by 0.5 while the text is wider than room and the size is above
// SmallestPoints; a 9-point caption that fits at 7.5 comes back at 7.5, one that never fits stops
// at 6.
QFont FontToFit(QFont font, const QString &text, int room)
{
    if (font.pointSizeF() <= 0)
        return font; // a pixel-sized font: left as it is
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > SmallestPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

// The captions of one column share the size at which each of them fits.
void FitCaptions(std::initializer_list<QLabel *> captions)
{
    // The list must not be empty. Each caption is measured from the smallest size found so far, so
    // the result is the largest size, in 0.5-point steps, at which every caption fits, down to the
    // floor.
    QFont font = (*captions.begin())->font();
    for (const QLabel *caption : captions) {
        const QFont fitting = FontToFit(font, caption->text(), caption->contentsRect().width());
        if (fitting.pointSizeF() < font.pointSizeF())
            font = fitting;
    }
    for (QLabel *caption : captions)
        caption->setFont(font);
}

// A group's title takes the group's font, its items keep the page's.
void FitGroupTitle(QGroupBox *group)
{
    constexpr int TitleMargins = 4;
    // Child widgets take their parent's font unless given one, so the direct children are set back
    // to the unshrunk font and only the title shows the smaller one.
    const QFont items = group->font();
    group->setFont(FontToFit(items, group->title(), group->width() - TitleMargins));
    for (QWidget *item : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        item->setFont(items);
}

// A place on the page, as a place on the panel.
QRect OnPanel(QRect onPage)
{
    // PageArea's top left is (259, 77), so the page place (260, 156) becomes (1, 79) on the panel.
    return onPage.translated(-SettingsPanel::PageArea.topLeft());
}

QGroupBox *MakeGroup(QWidget *panel, const QString &title, const char *name, QRect onPage)
{
    auto *group = new QGroupBox(title, panel);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(OnPanel(onPage));
    return group;
}

// The frame interval steps by 10 ms, 100 ms a page.
constexpr SpinRange FrameDelayRange{MinFrameDelay, MaxFrameDelay, 10, 100};
constexpr int MaxStartCode = 255;

} // namespace

SettingsPanel::SettingsPanel(SettingsPanelHost &host, QWidget *page) : QWidget(page), Host(host)
{
    setObjectName(QStringLiteral("SettingsPanel"));
    // The panel is a child of the page at PageArea; every place below is given in page coordinates
    // and moved by OnPanel, so the channel group at (259, 77) sits at the panel's corner.
    setGeometry(PageArea);

    QGroupBox *channel = MakeGroup(this, tr("Channel"), "AdvGroupBox5", QRect(259, 77, 90, 73));
    QLabel *startCaption = MakeLabel(channel, tr("Start"), QRect(4, 20, 31, 22));
    edStartChannel = MakeSpin(channel, "edStartChannel", {MinChannel, MaxChannel}, MinChannel, true,
                              QRect(35, 20, 53, 22));
    QLabel *endCaption = MakeLabel(channel, tr("End"), QRect(4, 44, 31, 22));
    edEndChannel = MakeSpin(channel, "edEndChannel", {MinChannel, MaxChannel}, MaxChannel, true,
                            QRect(35, 44, 53, 22));
    // Fitted after both captions exist, so Start and End share one size.
    FitCaptions({startCaption, endCaption});

    QGroupBox *frame = MakeGroup(this, tr("Frame"), "AdvGroupBox4", QRect(355, 79, 117, 90));
    // The edits sit against the group's right edge; the captions take the rest.
    QLabel *delayCaption = MakeLabel(frame, tr("Delay ms"), QRect(3, 19, 59, 22));
    edFrameDelay = MakeSpin(frame, "edFrameDelay", FrameDelayRange, MinFrameDelay, false,
                            QRect(62, 19, 53, 22));
    QLabel *codeCaption = MakeLabel(frame, tr("Start Code"), QRect(3, 45, 59, 22));
    edStartCode = MakeSpin(frame, "edStartCode", {0, MaxStartCode}, 0, true, QRect(62, 45, 53, 22));
    FitCaptions({delayCaption, codeCaption});
    // The line edit is set to fill its background from its own palette, which ColourStartCode
    // changes.
    edStartCode->findChild<QLineEdit *>()->setAutoFillBackground(true);
    cbLimitFrameLength = new QCheckBox(tr("Limit Length"), frame);
    cbLimitFrameLength->setObjectName(QStringLiteral("cbLimitFrameLength"));
    cbLimitFrameLength->setGeometry(3, 70, 110, 18);

    gbDisplayFormat =
        MakeGroup(this, tr("Display Format"), "gbDisplayFormat", QRect(260, 156, 89, 73));
    // Each radio's id is its index, which is the DisplayFormat value SettingChanged stores and
    // ShowSettings checks.
    DisplayFormatItems = new QButtonGroup(gbDisplayFormat);
    const char *items[] = {QT_TR_NOOP("Decimal"), QT_TR_NOOP("Hex"), QT_TR_NOOP("Percent")};
    for (int i = 0; i <= MaxDisplayFormat; ++i) {
        auto *radio = new QRadioButton(tr(items[i]), gbDisplayFormat);
        // The object name uses the untranslated item, as in rbDisplayFormatHex.
        radio->setObjectName(QStringLiteral("rbDisplayFormat%1").arg(items[i]));
        radio->setGeometry(6, 17 + i * 18, 80, 18);
        DisplayFormatItems->addButton(radio, i);
    }
    // Decimal is checked until ShowSettings checks the stored format.
    DisplayFormatItems->button(0)->setChecked(true);
    FitGroupTitle(gbDisplayFormat);

    btLoadDefaults = new QPushButton(tr("Defaults"), this);
    btLoadDefaults->setObjectName(QStringLiteral("btLoadDefaults"));
    btLoadDefaults->setGeometry(OnPanel(QRect(355, 185, 117, 25)));
    btLoadDefaults->setFocusPolicy(Qt::ClickFocus); // not a tab stop

    // The channel edits go through their own handlers, which keep Start no greater than End;
    // idClicked is sent for clicks only, not for the setChecked in ShowSettings.
    connect(edStartChannel, &QSpinBox::valueChanged, this, &SettingsPanel::edStartChannelChange);
    connect(edEndChannel, &QSpinBox::valueChanged, this, &SettingsPanel::edEndChannelChange);
    connect(edFrameDelay, &QSpinBox::valueChanged, this, &SettingsPanel::SettingChanged);
    connect(edStartCode, &QSpinBox::valueChanged, this, &SettingsPanel::SettingChanged);
    connect(cbLimitFrameLength, &QCheckBox::toggled, this, &SettingsPanel::SettingChanged);
    connect(DisplayFormatItems, &QButtonGroup::idClicked, this, &SettingsPanel::SettingChanged);
    connect(btLoadDefaults, &QPushButton::clicked, this, &SettingsPanel::btLoadDefaultsClick);
}

void SettingsPanel::ColourStartCode()
{
    QLineEdit *text = edStartCode->findChild<QLineEdit *>();
    QPalette palette = text->palette();
    // The mark follows the start code stored in OutputFrame, not the edit's text.
    const bool marked = OutputFrame.StartCode() != 0;
    // Unmarked, the edit takes edStartChannel's colours, so it matches the other spin edits.
    const QPalette &normal = edStartChannel->palette();
    palette.setColor(QPalette::Base, marked ? QColor(Qt::yellow) : normal.color(QPalette::Base));
    // Dark text on yellow, whatever the palette's text colour (a dark palette has light text).
    palette.setColor(QPalette::Text, marked ? QColor(Qt::black) : normal.color(QPalette::Text));
    text->setPalette(palette);
}

void SettingsPanel::SettingChanged()
{
    if (Loading)
        return;
    // Every control is copied each time, whichever one changed.
    StartChannel = edStartChannel->value();
    EndChannel = edEndChannel->value();
    FrameDelay = edFrameDelay->value();
    OutputFrame.SetStartCode(static_cast<uint8_t>(edStartCode->value()));
    ColourStartCode();
    LimitLength = cbLimitFrameLength->isChecked();
    const auto format = static_cast<uint8_t>(DisplayFormatItems->checkedId());
    // Only a new display format needs the view redrawn; the status is refilled on every change.
    if (format != DisplayFormat) {
        DisplayFormat = format;
        Host.RefreshUniverseView();
    }
    Host.RefreshUniverseStatus();
}

void SettingsPanel::edStartChannelChange()
{
    if (Loading)
        return;
    // Raising Start past End pulls End up: End 10, Start set to 20 gives End 20. That setValue
    // runs edEndChannelChange, which finds the pair in order and copies the settings, and the call
    // below copies them again.
    if (edEndChannel->value() < edStartChannel->value())
        edEndChannel->setValue(edStartChannel->value());
    SettingChanged();
}

void SettingsPanel::edEndChannelChange()
{
    if (Loading)
        return;
    // The mirror case: End lowered below Start pulls Start down to it.
    if (edEndChannel->value() < edStartChannel->value())
        edStartChannel->setValue(edEndChannel->value());
    SettingChanged();
}

void SettingsPanel::btLoadDefaultsClick()
{
    // Anything but Yes, closing the dialog included, leaves the settings untouched.
    if (Host.ConfirmDialog(tr("This will reset all settings to their defaults.  Proceed?"),
                           QMessageBox::Warning,
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Defaults go into the shared settings first, then into the controls with the handlers held
    // off, then to the other pages, and last the view is redrawn.
    ApplyDefaultSettings();
    ShowSettings();
    Host.SettingsRestored();
    Host.RefreshUniverseView();
}

void SettingsPanel::ShowSettings()
{
    // While Loading is set every handler returns at once, so these setValue calls neither clamp
    // Start against End nor write the settings back.
    Loading = true;
    edEndChannel->setValue(EndChannel);
    edStartChannel->setValue(StartChannel);
    edFrameDelay->setValue(FrameDelay);
    edStartCode->setValue(OutputFrame.StartCode());
    // Called here because SettingChanged, which otherwise colours the edit, is skipped while
    // loading.
    ColourStartCode();
    cbLimitFrameLength->setChecked(LimitLength);
    // A format with no button leaves the current check as it is.
    if (QAbstractButton *item = DisplayFormatItems->button(DisplayFormat))
        item->setChecked(true);
    Loading = false;
}
