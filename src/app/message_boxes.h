// SPDX-License-Identifier: Apache-2.0
// How the program asks the operator: a modal box, answered by the operator,
// or by a test that installs its own presenter. User-interface thread only.
#pragma once

#include <QMessageBox>

#include <functional>

using MessagePresenter = std::function<QMessageBox::StandardButton(
    QWidget *parent, QMessageBox::Icon icon, const QString &text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)>;
void SetMessagePresenter(MessagePresenter presenter);

// The modal box itself, centred on the parent when there is one. Once the
// operator is no longer asked (AskOperator(false)), no box is shown: the
// text goes to standard error and to the unattended sink, and the default
// button is the answer.
QMessageBox::StandardButton PresentMessage(QWidget *parent, QMessageBox::Icon icon,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);

// Whether boxes are shown. Turning it off also answers every box that is up
// (a presenter sees it through OperatorAsked()) with its default button.
void AskOperator(bool ask);
bool OperatorAsked();
// How many boxes are up now, nested in each other's event loops.
int MessagesUp();
// Where the texts of boxes not shown go besides standard error (the debug
// log); empty: nowhere.
void SetUnattendedSink(std::function<void(const QString &text)> sink);
