#include "pages/controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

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
    auto *button = new QPushButton(QStringLiteral("TGL"), parent);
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
