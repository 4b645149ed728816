// SPDX-License-Identifier: Apache-2.0
// A main window on a fresh settings folder, with a recording driver and the
// modal boxes answered by the test.
#pragma once

#include "app/main.h"
#include "app/message_boxes.h"
#include "pages/chaser_page.h"
#include "recording_driver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

struct ShownMessage {
    QMessageBox::Icon icon;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    bool centredOnMain; // the box had the main window as its parent
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the main window with these command-line parameters.
    void Open(const QStringList &arguments = {});
    // Closes it as the operator would, then destroys it.
    void Close();
    QString SettingsFolder() const;

    template <typename T> T *Find(const char *name) const
    {
        T *child = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The chaser's page, for what no control shows (step, status, timer).
    ChaserPage *Chaser() const { return Find<ChaserPage>("tsChaser"); }
    // Process pending events (queued reports, timers due now).
    static void Pump();

    QTemporaryDir configHome;
    RecordingDriver driver;
    std::unique_ptr<TfmMain> window;
    std::vector<ShownMessage> messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};
