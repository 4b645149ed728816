// SPDX-License-Identifier: Apache-2.0
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// The application holds only raw pointers to installed translators, so these owners keep each one
// alive until RemoveTranslations has taken it out.
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

} // namespace

QString InstallTranslations(QCoreApplication &app, const QLocale &locale)
{
    // Any earlier pair is removed first, so a repeated call leaves at most one program and one Qt
    // translator installed.
    RemoveTranslations(app);
    for (const QString &name : locale.uiLanguages()) {
        const QLocale language(name);
        // The first English or C entry ends the search even when a later language has a
        // translation, because that language ranks higher for the operator.
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return QString();
        auto program = std::make_unique<QTranslator>();
        if (!program->load(language, QStringLiteral("pelmar"), QStringLiteral("_"),
                           QString::fromLatin1(TranslationsFolder)))
            continue;
        app.installTranslator(program.get());
        g_program = std::move(program);
        // Qt's own texts (the message boxes' buttons) when Qt has them.
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            app.installTranslator(qt.get());
            g_qt = std::move(qt);
        }
        // Only the language part is returned: a list starting with "de-AT" gives "de", whether or
        // not Qt's own texts loaded.
        return QLocale::languageToCode(language.language());
    }
    return QString();
}

void RemoveTranslations(QCoreApplication &app)
{
    for (auto *t : {&g_program, &g_qt}) {
        if (*t)
            app.removeTranslator(t->get());
        t->reset();
    }
}
