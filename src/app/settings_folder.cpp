// SPDX-License-Identifier: Apache-2.0
#include "app/settings_folder.h"

#include "core/settings_folder.h"

#include <QDir>
#include <QFile>

#include <filesystem>

QString BuildSettingsPath()
{
    const std::filesystem::path folder = SettingsFolderPath();
    if (folder.empty())
        return QString(); // no home at all: the current folder
#ifdef Q_OS_WIN
    // On Windows the wide native text carries every character unchanged; elsewhere
    // QFile::decodeName reverses the encodeName that NativePath applies, so a path makes the round
    // trip back to the same bytes.
    const QString text = QString::fromStdWString(folder.native());
#else
    const QString text = QFile::decodeName(QByteArray::fromStdString(folder.native()));
#endif
    // cleanPath removes doubled separators and "." parts, and the trailing "/" lets callers append
    // a bare file name.
    return QDir::cleanPath(text) + QStringLiteral("/");
}

std::filesystem::path NativePath(const QString &fileName)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(fileName.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}
