// Pictures of the two windows for the documentation. Off by default; run
//   views_tests --gtest_also_run_disabled_tests --gtest_filter='*Picture*'
#include "core/global.h"
#include "views/about.h"
#include "views/universe_data.h"

#include <QDir>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Save(QWidget &window, const char *file)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString path = QDir(QStringLiteral(PELMAR_DOCS_DIR)).filePath(QString::fromLatin1(file));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(PELMAR_DOCS_DIR)));
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

TEST(WindowPictures, DISABLED_SaveWindowPictures)
{
    ResetSharedState();
    ApplyDefaultSettings();
    // Levels of every width, a non-zero start code and a short frame, so
    // that both highlighted panels show.
    for (int channel = 1; channel <= ChannelCount; ++channel)
        OutputFrame.Set(channel, static_cast<uint8_t>((channel * 37) % 256));
    OutputFrame.Set(1, 255);
    LimitLength = true;
    EndChannel = 100;
    OutputFrame.SetStartCode(204);

    TfmUniverseData universe;
    universe.show();
    Save(universe, "channel-data.png");

    TfmAbout about;
    about.show();
    Save(about, "about.png");
    about.accept();
}

} // namespace
