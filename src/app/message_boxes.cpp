#include "app/message_boxes.h"

#include <QCoreApplication>

namespace {

MessagePresenter g_presenter;

QString TitleFor(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning:
        return QCoreApplication::translate("MessageBox", "Warning");
    case QMessageBox::Critical:
        return QCoreApplication::translate("MessageBox", "Error");
    case QMessageBox::Information:
        return QCoreApplication::translate("MessageBox", "Information");
    case QMessageBox::Question:
        return QCoreApplication::translate("MessageBox", "Confirm");
    default:
        return QString();
    }
}

} // namespace

void SetMessagePresenter(MessagePresenter presenter)
{
    g_presenter = std::move(presenter);
}

QMessageBox::StandardButton PresentMessage(QWidget *parent, QMessageBox::Icon icon,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    if (g_presenter)
        return g_presenter(parent, icon, text, buttons, defaultButton);
    QMessageBox box(icon, TitleFor(icon), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (parent) {
        box.adjustSize();
        box.move(parent->frameGeometry().center() - box.rect().center());
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
