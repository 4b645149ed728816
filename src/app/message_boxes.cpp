// SPDX-License-Identifier: Apache-2.0
#include "app/message_boxes.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <vector>

namespace {

// The presenter installed by SetMessagePresenter; when one is set, PresentMessage hands every
// question to it and builds no box of its own.
MessagePresenter g_presenter;
// Read both before and after a box or presenter runs, because AskOperator(false) can arrive from
// inside the nested event loop while a question is still up.
bool g_ask = true;
// Kept by UpCount, so it counts presenter calls as well as real boxes, but not questions answered
// unattended.
int g_up = 0;
std::vector<QPointer<QMessageBox>> g_boxes; // the real boxes up now
std::function<void(const QString &)> g_unattendedSink;

// Writes the text to standard error, then to the sink if one is set, and answers with the caller's
// default button.
QMessageBox::StandardButton Unattended(const QString &text,
                                       QMessageBox::StandardButton defaultButton)
{
    std::fprintf(stderr, "pelmar: %s\n", qPrintable(text));
    if (g_unattendedSink)
        g_unattendedSink(text);
    return defaultButton;
}

// Scoped counter, so g_up drops again on every return path out of PresentMessage.
struct UpCount {
    UpCount() { ++g_up; }
    ~UpCount() { --g_up; }
};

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
    if (!g_ask)
        return Unattended(text, defaultButton);
    UpCount up;
    if (g_presenter) {
        const QMessageBox::StandardButton answer =
            g_presenter(parent, icon, text, buttons, defaultButton);
        // A presenter's answer is dropped if the operator stopped being asked while it ran; the
        // default is used instead.
        return g_ask ? answer : Unattended(text, defaultButton);
    }
    QMessageBox box(icon, TitleFor(icon), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (parent) {
        box.adjustSize();
        // Centred only after adjustSize, so that rect() already has the box's final size.
        box.move(parent->frameGeometry().center() - box.rect().center());
    }
    g_boxes.emplace_back(&box);
    const int answer = box.exec();
    // The QPointer compares equal to the box's address, so only this box's entry is removed.
    std::erase(g_boxes, QPointer<QMessageBox>(&box));
    // Answered by the program when the operator stopped being asked.
    return g_ask ? static_cast<QMessageBox::StandardButton>(answer)
                 : Unattended(text, defaultButton);
}

void AskOperator(bool ask)
{
    g_ask = ask;
    if (ask)
        return;
    // Loops over a copy so that changes to the list while boxes are answered do not disturb the
    // loop; a box already destroyed shows up as a null pointer and is skipped.
    for (const QPointer<QMessageBox> &box : std::vector(g_boxes))
        if (box)
            box->done(QMessageBox::NoButton); // PresentMessage gives the default
}

bool OperatorAsked()
{
    return g_ask;
}

int MessagesUp()
{
    return g_up;
}

void SetUnattendedSink(std::function<void(const QString &text)> sink)
{
    g_unattendedSink = std::move(sink);
}
