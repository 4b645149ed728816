// SPDX-License-Identifier: Apache-2.0
#include "core/settings_folder.h"

#include "pelmar_version.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they build on.
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The variable's value through the wide call, so any user folder name
// survives; empty when unset.
std::wstring WideEnvironment(const wchar_t *name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}
#else
fs::path HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    return {};
}
#endif

} // namespace

fs::path UserAppDataFolder()
{
#ifdef _WIN32
    if (std::wstring appData = WideEnvironment(L"APPDATA"); !appData.empty())
        return fs::path(appData);
    // Without the variable (a service, a stripped environment) the folder
    // itself, rather than a folder at the root of the current drive.
    PWSTR known = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)))
        folder = known;
    CoTaskMemFree(known);
    return folder;
#else
#ifdef __APPLE__
    const fs::path home = HomeFolder();
    return home.empty() ? home : home / "Library" / "Application Support";
#else
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute())
        return xdg;
    const fs::path home = HomeFolder();
    return home.empty() ? home : home / ".config";
#endif
#endif
}

fs::path SettingsFolderPath()
{
    const fs::path base = UserAppDataFolder();
    if (base.empty())
        return base;
    return base / PELMAR_COMPANY_NAME / PELMAR_PRODUCT_NAME;
}

bool MakeSettingsFolder(const fs::path &folder, std::string &reason)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec && !fs::is_directory(folder, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        reason = ec.message();
        return false;
    }
    return true;
}
