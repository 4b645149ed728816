// How the program asks the operator: a modal box, answered by the operator,
// or by a test that installs its own presenter. User-interface thread only.
#pragma once

#include <QMessageBox>

#include <functional>

using MessagePresenter = std::function<QMessageBox::StandardButton(
    QWidget *parent, QMessageBox::Icon icon, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)>;
void SetMessagePresenter(MessagePresenter presenter);

// The modal box itself, centred on the parent when there is one.
QMessageBox::StandardButton PresentMessage(QWidget *parent, QMessageBox::Icon icon,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
