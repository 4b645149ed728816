#include "app/settings_folder.h"

#include <pelmar_version.h>

#include <QDir>

namespace {

QString AppDataFolder()
{
#if defined(Q_OS_WIN)
    return qEnvironmentVariable("APPDATA");
#elif defined(Q_OS_MACOS)
    return QDir::homePath() + QStringLiteral("/Library/Application Support");
#else
    QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
#endif
}

} // namespace

QString BuildSettingsPath()
{
    const QString sep = QStringLiteral("/");
    return QDir::cleanPath(AppDataFolder()) + sep + QStringLiteral(PELMAR_COMPANY_NAME) + sep +
           QStringLiteral(PELMAR_PRODUCT_NAME) + sep;
}
