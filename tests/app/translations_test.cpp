// SPDX-License-Identifier: Apache-2.0
#include "main_window_fixture.h"

#include "app/device_reports.h"
#include "app/translations.h"
#include "device/D2XXUnit.h"
#include "views/universe_data.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// True when the German catalogue is present in TranslationsFolder; every German check is skipped
// without it.
bool BuiltWithTranslations()
{
    return QFile::exists(QString::fromLatin1(TranslationsFolder) + "/pelmar_de.qm");
}

class GermanWindowTest : public MainWindowTest {
protected:
    // Removes the translations after the window fixture's own teardown, so a failed assertion that
    // ends the test early still leaves the application untranslated for the tests that follow.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        RemoveTranslations(*qApp);
    }
};

// A caption as read, without the mnemonic's "&" the window adds.
QString NoMnemonic(QString caption)
{
    // QString::remove changes the copy taken by value and returns it, leaving the caller's caption
    // untouched; for example "&Info" reads "Info".
    return caption.remove('&');
}

TEST_F(GermanWindowTest, GermanSystemGetsTheGermanCaptions)
{
    if (!BuiltWithTranslations())
        GTEST_SKIP() << "built without Qt's translation tools";
    // InstallTranslations returns the language code it loaded; the window is opened only after it,
    // as the captions below are checked on a window built under the German catalogue.
    ASSERT_EQ(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)), "de");
    Open();
    EXPECT_EQ(window->windowTitle(), "Pelmar Testquelle");
    auto *pages = Find<QTabWidget>("PageControl");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "RGB / Einzeln");
    EXPECT_EQ(pages->tabText(1), "Lauflicht");
    EXPECT_EQ(pages->tabText(2), "Fader");
    EXPECT_EQ(NoMnemonic(Find<QToolButton>("btViewChannels")->text()), "Kanalansicht");
    EXPECT_EQ(NoMnemonic(Find<QToolButton>("btUSBPort")->text()), "Öffnen");
    EXPECT_EQ(NoMnemonic(Find<QToolButton>("AdvToolBarButton3")->text()), "Info");
    EXPECT_EQ(NoMnemonic(Find<QGroupBox>("AdvGroupBox3")->title()), "USB-Adapter");
    EXPECT_EQ(NoMnemonic(Find<QGroupBox>("gbDisplayFormat")->title()), "Anzeige");
    EXPECT_EQ(NoMnemonic(Find<QPushButton>("btLoadDefaults")->text()), "Standardwerte");
    EXPECT_EQ(NoMnemonic(Find<QPushButton>("btToggleRed")->text()), "UMS");
    EXPECT_EQ(Find<QLabel>("stState")->text(), "Geschlossen");
    EXPECT_EQ(window->UniverseData()->windowTitle(), "Kanaldaten");
    // Qt's own texts too (the message boxes' buttons), where Qt has them.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm")) {
        // Checked only when Qt's own German catalogue exists in Qt's translations path, since an
        // installation can lack it.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja");
    }
    Close();

    // After the removal, a freshly opened window reads in English again.
    RemoveTranslations(*qApp);
    Open();
    EXPECT_EQ(window->windowTitle(), "Pelmar Test Source");
    EXPECT_EQ(Find<QLabel>("stState")->text(), "Closed");
}

TEST(Translations, LanguagesWithoutATranslationKeepTheTexts)
{
    // English variants, the C locale and French all lack a catalogue here: each must return an
    // empty code and leave both the program's and Qt's texts as written.
    const struct {
        const char *name;
        QLocale locale;
    } cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"British English", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"C", QLocale::c()},
        {"French", QLocale(QLocale::French, QLocale::France)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstallTranslations(*qApp, c.locale), QString());
        EXPECT_EQ(QCoreApplication::translate("TfmMain", "Pelmar Test Source"),
                  "Pelmar Test Source");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    }
    RemoveTranslations(*qApp);
}

TEST(Translations, DriverFailuresInTheOperatorsLanguage)
{
    // Without a translation the driver's own texts, with the German one
    // every fixed text in German after the operation's label.
    for (FT_STATUS status = 1; status <= 18; ++status)
        EXPECT_EQ(DeviceReportText(DeviceErrorText("FT_Write", status)),
                  QString::fromStdString(DeviceErrorText("FT_Write", status)))
            << status;
    // The untranslated comparison above runs before this skip, so it is checked even in builds
    // without the catalogue.
    if (!BuiltWithTranslations())
        GTEST_SKIP() << "built without Qt's translation tools";
    ASSERT_EQ(InstallTranslations(*qApp, QLocale(QLocale::German)), "de");
    // Status 2 keeps " - " after the label while status 9 has none, so each German text follows
    // its status's own format; a status with no text of its own reports its number.
    EXPECT_EQ(DeviceReportText(DeviceErrorText("FT_Write", 2)),
              "FT_Write - Gerät nicht gefunden...");
    EXPECT_EQ(DeviceReportText(DeviceErrorText("FT_Write", 9)),
              "FT_Write Gerät nicht zum Schreiben geöffnet...");
    EXPECT_EQ(DeviceReportText(DeviceErrorText("FT_Open", 4000000000u)),
              "FT_Open - Unbekannter Fehler 4000000000...");
    // Every status from 1 to 18 keeps the label and a space in front, and none may still match the
    // driver's untranslated text.
    for (FT_STATUS status = 1; status <= 18; ++status) {
        const QString german = DeviceReportText(DeviceErrorText("FT_Write", status));
        EXPECT_TRUE(german.startsWith("FT_Write ")) << status;
        EXPECT_NE(german, QString::fromStdString(DeviceErrorText("FT_Write", status))) << status;
    }
    RemoveTranslations(*qApp);
}

} // namespace
