// SPDX-License-Identifier: Apache-2.0
#include "views/status_panel.h"

#include <QPainter>

namespace {
const QString &Prefix()
{
    // Built from HighlightPrefix on first use and kept for the life of the process.
    static const QString prefix = QString::fromUtf16(HighlightPrefix);
    return prefix;
}
} // namespace

TStatusPanel::TStatusPanel(int width, const QString &text, QWidget *parent)
    : QWidget(parent), text_(text)
{
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void TStatusPanel::setText(const QString &text)
{
    // An unchanged text skips the repaint.
    if (text == text_)
        return;
    text_ = text;
    update();
}

bool TStatusPanel::highlighted() const
{
    return text_.startsWith(Prefix());
}

QString TStatusPanel::shownText() const
{
    // Drops exactly the prefix's length from the front, so a text that is only the prefix draws as
    // empty.
    return highlighted() ? text_.mid(Prefix().size()) : text_;
}

void TStatusPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (highlighted())
        p.fillRect(rect(), QColor(255, 255, 0));
    // A lowered bevel, as status line panels have.
    p.setPen(palette().color(QPalette::Mid));
    // Dark top and left edges, light bottom and right ones; when highlighted they are drawn over
    // the yellow fill.
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // Dark text on yellow, whatever the colour scheme.
    p.setPen(highlighted() ? QColor(Qt::black) : palette().color(QPalette::WindowText));
    // The text is inset 3 px on the left and 2 px on the right, on one line, centred vertically.
    p.drawText(rect().adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               shownText());
}
