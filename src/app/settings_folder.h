// SPDX-License-Identifier: Apache-2.0
// The settings folder as the window's file names use it.
#pragma once

#include <QString>

#include <filesystem>

// The per-user settings folder (core/settings_folder.h) as text ending in a
// separator; empty when no home can be found (then the current folder).
QString BuildSettingsPath();

// A file name of the window as the system's calls take it: wide text on
// Windows, the file system's own bytes elsewhere (never through a locale's
// wide conversion, which fails on some names).
std::filesystem::path NativePath(const QString &fileName);
