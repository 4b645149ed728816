// SPDX-License-Identifier: Apache-2.0
#include "pages/controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace {

// Digits one edit takes, enough for any number above a range of ours.
constexpr int MaxTypedDigits = 6;

// The number that digits-only text stands for, 0 for empty text; nothing for
// any other text.
std::optional<int> TypedNumber(const QString &text)
{
    if (text.size() > MaxTypedDigits)
        return std::nullopt;
    int number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// A spin edit whose page step (Page Up / Page Down) can differ from its step,
// and whose typed numbers are never shortened: a number above the range
// becomes the maximum at once; one below it, or empty text, stands as typed
// (the value keeps its last number) until the edit is left or Enter is
// pressed, and then becomes the minimum.
class PagedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    int pageStep = 0;

protected:
    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        const std::optional<int> typed = TypedNumber(input);
        if (state == QValidator::Acceptable || !typed)
            return state;
        if (*typed > maximum()) {
            input = textFromValue(maximum());
            pos = static_cast<int>(input.size());
            return QValidator::Acceptable;
        }
        return QValidator::Intermediate;
    }

    void fixup(QString &input) const override
    {
        const std::optional<int> typed = TypedNumber(input);
        if (!typed) {
            QSpinBox::fixup(input);
            return;
        }
        input = textFromValue(std::clamp(*typed, minimum(), maximum()));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (pageStep > 0 && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)) {
            setValue(value() + (event->key() == Qt::Key_PageUp ? pageStep : -pageStep));
            event->accept();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

} // namespace

QSpinBox *MakeSpin(QWidget *parent, const char *name, SpinRange range, int value, bool typing,
                   QRect geometry)
{
    auto *spin = new PagedSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(range.min, range.max);
    spin->setSingleStep(range.step);
    spin->pageStep = range.pageStep;
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight);
    spin->setKeyboardTracking(true);
    if (!typing)
        spin->findChild<QLineEdit *>()->setReadOnly(true);
    spin->setGeometry(geometry);
    return spin;
}

QSlider *MakeVerticalSlider(QWidget *parent, const char *name, int min, int max, int value,
                            QRect geometry)
{
    auto *slider = new QSlider(Qt::Vertical, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(min, max);
    slider->setValue(value);
    constexpr int PagesPerRange = 16; // a click beside the handle moves it this fraction
    slider->setPageStep(std::max(1, (max - min) / PagesPerRange));
    slider->setTickPosition(QSlider::NoTicks);
    slider->setGeometry(geometry);
    return slider;
}

QPushButton *MakeToggle(QWidget *parent, const char *name, QRect geometry)
{
    auto *button = new QPushButton(QCoreApplication::translate("LevelControls", "TGL"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::TabFocus);
    button->setGeometry(geometry);
    return button;
}

QLabel *MakeLabel(QWidget *parent, const QString &text, QRect geometry, const char *name)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

namespace {

// Smallest size a caption is set in.
constexpr qreal LeastCaptionPoints = 7.0;

// A caption as drawn: a mnemonic's marker takes no room.
QString Drawn(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// Whether a control's caption has room on it at a font; true for controls
// without a caption of one line.
bool CaptionHasRoom(const QWidget *w, const QFont &font)
{
    const QFontMetrics metrics(font);
    const QStyle *style = w->style();
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText || label->text().isEmpty())
            return true;
        const QRect room = label->contentsRect();
        return metrics.horizontalAdvance(Drawn(label->text())) <= room.width() &&
               metrics.height() <= room.height();
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return true;
        int needed = metrics.horizontalAdvance(Drawn(button->text()));
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        int room = button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin);
        if (qobject_cast<const QRadioButton *>(button))
            room = button->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        else if (qobject_cast<const QCheckBox *>(button))
            room = button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth) -
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        return needed <= room && metrics.height() <= button->height();
    }
    if (auto *group = qobject_cast<const QGroupBox *>(w)) {
        constexpr int TitleMargins = 8;
        return metrics.horizontalAdvance(Drawn(group->title())) + TitleMargins <= group->width();
    }
    return true;
}

void ShrinkToFit(QWidget *w)
{
    QFont font = w->font();
    if (font.pointSizeF() <= 0 || CaptionHasRoom(w, font))
        return; // a pixel-sized font, or room enough
    while (!CaptionHasRoom(w, font) && font.pointSizeF() - 0.5 >= LeastCaptionPoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (qobject_cast<QGroupBox *>(w)) // its controls keep the font they had
        for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QFont kept = child->font();
            kept.setPointSizeF(kept.pointSizeF()); // set, so not taken from the group
            child->setFont(kept);
        }
    w->setFont(font);
}

} // namespace

void ShrinkCaptionsToFit(QWidget *root)
{
    // Parents before children: a group's title first, then what it holds.
    ShrinkToFit(root);
    for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        ShrinkCaptionsToFit(child);
}
