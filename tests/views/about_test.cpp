// SPDX-License-Identifier: Apache-2.0
#include "views/about.h"

#include "core/global.h"

#include <pelmar_version.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Each test starts from reset shared state and default settings, so the windows read the same
// values every time.
class AboutWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ResetSharedState();
        ApplyDefaultSettings();
    }

    // A missing label is recorded as a failure and returns an empty string, so the test goes on
    // and also reports the text mismatch.
    static std::string LabelText(const QWidget &window, const char *name)
    {
        const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text().toStdString() : std::string();
    }
};

// Each window is shown twice, which checks that the labels are filled on every show and not only
// at construction. Without a file version the label still reads "Version " with its trailing
// space.
TEST_F(AboutWindow, LabelsFromVersionInformationOnEveryShow)
{
    struct Row {
        const char *name;
        TExeInfo info;
        const char *product;
        const char *version;
    };
    const Row rows[] = {
        {"built in", BuiltInExeInfo(), PELMAR_PRODUCT_NAME, "Version " PELMAR_FILE_VERSION},
        {"release",
         {QStringLiteral("Pelmar"), QStringLiteral("2.5.0.0")},
         "Pelmar",
         "Version 2.5.0.0"},
        {"no file version", {QStringLiteral("Pelmar"), QString()}, "Pelmar", "Version "},
        {"no version information", {}, "", "Version "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TfmAbout about(nullptr, row.info);
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing);
            about.show();
            EXPECT_EQ(LabelText(about, "laProgramName"), row.product);
            EXPECT_EQ(LabelText(about, "laProgramVersion"), row.version);
            about.accept();
            EXPECT_FALSE(about.isVisible());
        }
    }
}

TEST_F(AboutWindow, EnterAndEscCloseWithOk)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        TfmAbout about;
        // Presetting Rejected means Accepted afterwards proves the key accepted the dialog. This
        // matters most for Escape, which normally rejects a QDialog.
        about.setResult(QDialog::Rejected);
        about.open();
        ASSERT_TRUE(about.isVisible());
        QTest::keyClick(&about, key);
        EXPECT_FALSE(about.isVisible());
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
}

TEST_F(AboutWindow, CentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(130, 90, 587, 292);
    owner.show();
    TfmAbout about(&owner);
    about.show();
    // A Manhattan distance of up to 2 pixels allows for rounding when centring an odd-sized
    // window.
    const QPoint offset = about.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_EQ(about.size(), QSize(TfmAbout::DesignWidth, TfmAbout::DesignHeight));
    about.accept();
}

TEST_F(AboutWindow, LicenceInTheTooltipOverEveryText)
{
    TfmAbout about;
    about.show();
    for (const char *name : {"RTFLabel1", "laProgramName", "laProgramVersion", "Label1"}) {
        SCOPED_TRACE(name);
        auto *label = about.findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        // Hiding any earlier tooltip ensures the text read next comes from this hover. The ToolTip
        // help event is sent straight to the label's centre instead of moving the mouse.
        QToolTip::hideText();
        const QPoint at = label->rect().center();
        QHelpEvent hover(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &hover);
        EXPECT_EQ(QToolTip::text().toStdString(),
                  "Pelmar is licensed under the Apache License, Version 2.0.");
    }
    QToolTip::hideText();
    about.accept();
}

} // namespace
