// SPDX-License-Identifier: Apache-2.0
#include "views/about.h"

#include <pelmar_version.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <utility>

namespace {

constexpr int LabelLeft = 4;
constexpr int LabelHeight = 16;
constexpr int BannerHeight = 57;
// Labels beside the button stop short of it.
constexpr int NarrowLabelWidth = 152;

// %1: the line under the address, in the operator's language.
const char *const BannerText =
    "<div align=\"center\" style=\"margin:0\">"
    "<span style=\"font-size:16pt; font-weight:bold\">Vestrand</span><br>"
    "<span style=\"font-size:10pt\">support@vestrand.invalid</span><br>"
    "<span style=\"font-size:10pt\">%1</span>"
    "</div>";

const char *const LicenceText =
    QT_TRANSLATE_NOOP("TfmAbout", "Pelmar is licensed under the Apache License, Version 2.0.");

QFont LabelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    return font;
}

} // namespace

TExeInfo BuiltInExeInfo()
{
    return {QStringLiteral(PELMAR_PRODUCT_NAME), QStringLiteral(PELMAR_FILE_VERSION)};
}

TfmAbout::TfmAbout(QWidget *parent, TExeInfo exeInfo)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ExeInfo(std::move(exeInfo))
{
    setWindowTitle(tr("About"));
    setFixedSize(DesignWidth, DesignHeight);
    // The window's layout is fixed, so the licence goes in the tooltip of the
    // whole window rather than a line of its own.
    setToolTip(tr(LicenceText));

    RTFLabel1 = new QLabel(this);
    RTFLabel1->setObjectName(QStringLiteral("RTFLabel1"));
    RTFLabel1->setTextFormat(Qt::RichText);
    RTFLabel1->setWordWrap(false);
    RTFLabel1->setAlignment(Qt::AlignCenter);
    RTFLabel1->setText(QString::fromLatin1(BannerText)
                           .arg(tr("Made by the Vestrand lighting lab").toHtmlEscaped()));
    ;
    RTFLabel1->setGeometry(0, 0, DesignWidth, BannerHeight);

    const QFont font = LabelFont();
    auto makeLabel = [&](const char *name, const char *text, int top, int width) {
        auto *label = new QLabel(tr(text), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(LabelLeft, top, width, LabelHeight);
        return label;
    };
    laProgramName =
        makeLabel("laProgramName", QT_TR_NOOP("Program Name"), 72, DesignWidth - 2 * LabelLeft);
    laProgramVersion =
        makeLabel("laProgramVersion", QT_TR_NOOP("Program Version"), 88, NarrowLabelWidth);
    Label1 = makeLabel("Label1", QT_TR_NOOP("Copyright © Vestrand"), 104, NarrowLabelWidth);

    btOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setGeometry(160, 92, 75, 25);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmAbout::FormShow()
{
    laProgramName->setText(ExeInfo.productName);
    laProgramVersion->setText(tr("Version %1").arg(ExeInfo.fileVersion));
}

void TfmAbout::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FormShow();
        // Centred on the window that owns it, each time it is shown.
        if (QWidget *parent = parentWidget()) {
            const QRect owner = parent->window()->frameGeometry();
            const QSize outer = frameGeometry().size();
            move(owner.center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
    }
    QDialog::showEvent(event);
}

void TfmAbout::keyPressEvent(QKeyEvent *event)
{
    // Esc presses the OK button: it is the cancel button too, so the
    // result stays OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
