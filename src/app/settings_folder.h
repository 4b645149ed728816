// The per-user folder that holds the settings file and the debug log.
#pragma once

#include <QString>

// The roaming application-data folder of the platform, then the company and
// product of the version information; ends in a separator.
QString BuildSettingsPath();
