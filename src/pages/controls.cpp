#include "pages/controls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace {

// A spin edit whose page step (Page Up / Page Down) can differ from its step.
class PagedSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    int pageStep = 0;

protected:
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
