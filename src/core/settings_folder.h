// SPDX-License-Identifier: Apache-2.0
// Where the settings file and the debug log live: the per-user
// application-data folder, then the company's and the product's folders.
// Paths stay std::filesystem paths (wide text on Windows) all the way to the
// system's calls, so a user folder with any name works.
#pragma once

#include <filesystem>
#include <string>

// %APPDATA% on Windows (the roaming application-data folder when it is
// unset); $XDG_CONFIG_HOME on Linux when absolute, else ~/.config; macOS
// ~/Library/Application Support. Empty when no home can be found.
std::filesystem::path UserAppDataFolder();

// UserAppDataFolder()/Vestrand/Pelmar, or empty with UserAppDataFolder().
std::filesystem::path SettingsFolderPath();

// Creates folder and every missing parent. false: reason (UTF-8) says why.
bool MakeSettingsFolder(const std::filesystem::path &folder, std::string &reason);
