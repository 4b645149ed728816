// SPDX-License-Identifier: Apache-2.0
// The window's texts in the operator's language: the program's own
// translations (embedded under :/i18n) and Qt's for its standard dialogs.
// English is the texts' own language and needs no translation.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// Where the program's compiled translations are.
inline constexpr char TranslationsFolder[] = ":/i18n";

// Installs the translators for the first of the locale's user-interface
// languages that the program has a translation for; English, or a language
// without one, leaves the texts as they are. Returns the language installed
// ("de"), empty for none. Call before the windows are built.
// User-interface thread only.
QString InstallTranslations(QCoreApplication &app, const QLocale &locale);

// Takes the translators of InstallTranslations out again.
void RemoveTranslations(QCoreApplication &app);
