// The settings folder as the window's file names use it.
#pragma once

#include <QString>

// The per-user settings folder (core/settings_folder.h) as text ending in a
// separator; empty when no home can be found (then the current folder).
QString BuildSettingsPath();
