// SPDX-License-Identifier: Apache-2.0
// The about window: which program and which version is running.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// Product name and file version of the running program. A string the
// version information lacks reads as empty.
struct TExeInfo {
    QString productName;
    QString fileVersion;
};

// The version information built into this program.
TExeInfo BuiltInExeInfo();

// User-interface thread only.
class TfmAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 240;
    static constexpr int DesignHeight = 122;

    explicit TfmAbout(QWidget *parent = nullptr, TExeInfo exeInfo = BuiltInExeInfo());

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();

    const TExeInfo ExeInfo;
    QLabel *RTFLabel1 = nullptr;
    QLabel *laProgramName = nullptr;
    QLabel *laProgramVersion = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btOK = nullptr;
};
