// SPDX-License-Identifier: Apache-2.0
// The settings folder under the user's application-data folder, for a user
// whose folder name no 8-bit code page holds; the settings file is written,
// replaced and kept as .bak there.
#include "core/settings_file.h"
#include "core/settings_folder.h"
#include "settings_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// Sets (or, with nullopt, removes) an environment variable for one test.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const std::optional<fs::path> &value)
        : name_(name), old_(Get())
    {
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
#ifdef _WIN32
    // The wide calls: a value may hold any character.
    std::optional<fs::path> Get() const
    {
        const std::wstring name(name_.begin(), name_.end());
        wchar_t value[32768];
        const DWORD n = GetEnvironmentVariableW(name.c_str(), value, 32768);
        return n > 0 && n < 32768 ? std::optional<fs::path>(std::wstring(value, n)) : std::nullopt;
    }
    void Set(const std::optional<fs::path> &value) const
    {
        const std::wstring name(name_.begin(), name_.end());
        SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
    }
#else
    std::optional<fs::path> Get() const
    {
        const char *value = std::getenv(name_.c_str());
        return value ? std::optional<fs::path>(value) : std::nullopt;
    }
    void Set(const std::optional<fs::path> &value) const
    {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
#endif
    std::string name_;
    std::optional<fs::path> old_;
};

// Points the system's way of naming the application-data folder into
// userFolder; the folder it then names.
#if defined(_WIN32)
const char *const AppDataVariable = "APPDATA";
fs::path AppDataIn(const fs::path &userFolder)
{
    return userFolder / "AppData" / "Roaming";
}
#elif defined(__APPLE__)
const char *const AppDataVariable = "HOME";
fs::path AppDataIn(const fs::path &userFolder)
{
    return userFolder;
}
#else
const char *const AppDataVariable = "XDG_CONFIG_HOME";
fs::path AppDataIn(const fs::path &userFolder)
{
    return userFolder / ".config";
}
#endif

// Zoë Łukasz 東京: Latin-1, Latin-2 and CJK in one name.
const fs::path UserName(u8"Zo\u00eb \u0141ukasz \u6771\u4eac");

TEST(SettingsFolder, IsVestrandPelmarUnderTheUsersAppDataFolderWhateverItsName)
{
    TempFolder users;
    ScopedVariable variable(AppDataVariable, AppDataIn(users.Path() / UserName));
#ifdef __APPLE__
    const fs::path appData = users.Path() / UserName / "Library" / "Application Support";
#else
    const fs::path appData = AppDataIn(users.Path() / UserName);
#endif

    EXPECT_EQ(UserAppDataFolder(), appData);
    const fs::path folder = SettingsFolderPath();
    EXPECT_EQ(folder, appData / "Vestrand" / "Pelmar");
    std::string reason;
    ASSERT_TRUE(MakeSettingsFolder(folder, reason)) << reason;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(MakeSettingsFolder(folder, reason)) << "an existing folder is fine";

    // Written, replaced, and read back in that folder.
    const fs::path file = folder / "Settings.xml";
    SettingsResult result = WriteSettingsFile(file, SettingsValues{}, false);
    ASSERT_TRUE(result.ok) << result.errorText;
    result = WriteSettingsFile(file, ChangedValues(), false);
    ASSERT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(ReadBytes(file), Fixture("changed.xml"));
    SettingsValues read;
    result = ReadSettingsFile(file, read);
    EXPECT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(SettingsFileText(read), Fixture("changed.xml"));

    // A broken file is kept beside the new one, over an older copy.
    const std::string broken = "<Settings><Frame Delay=";
    WriteBytes(file, broken);
    WriteBytes(folder / "Settings.xml.bak", "older copy");
    EXPECT_FALSE(ReadSettingsFile(file, read).ok);
    result = WriteSettingsFile(file, SettingsValues{}, true);
    EXPECT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(ReadBytes(folder / "Settings.xml.bak"), broken);
    EXPECT_EQ(ReadBytes(file), Fixture("defaults.xml"));
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"Settings.xml", "Settings.xml.bak"}));

    // Messages name the folder in UTF-8, as the error box shows it.
    fs::create_directory(folder / "Folder.xml");
    result = ReadSettingsFile(folder / "Folder.xml", read);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.errorText.find(Utf8(folder / "Folder.xml")), std::string::npos)
        << result.errorText;

    // A file where a folder should be: no folder, and the reason.
    WriteBytes(appData / "Blocked", "x");
    reason.clear();
    EXPECT_FALSE(MakeSettingsFolder(appData / "Blocked" / "Pelmar", reason));
    EXPECT_FALSE(reason.empty());
}

#ifdef _WIN32
// Without %APPDATA% the roaming folder itself, never a folder at the root of
// the current drive.
TEST(SettingsFolder, WithoutTheVariableTheRoamingFolderStill)
{
    ScopedVariable unset(AppDataVariable, std::nullopt);
    const fs::path appData = UserAppDataFolder();
    EXPECT_TRUE(appData.is_absolute()) << appData;
    EXPECT_TRUE(fs::is_directory(appData)) << appData;
    EXPECT_EQ(SettingsFolderPath(), appData / "Vestrand" / "Pelmar");
}
#elif !defined(__APPLE__)
// An unset or relative XDG_CONFIG_HOME means ~/.config.
TEST(SettingsFolder, WithoutAnAbsoluteVariableTheHomeConfigFolder)
{
    TempFolder home;
    ScopedVariable homeVariable("HOME", home.Path());
    const std::optional<fs::path> rows[] = {std::nullopt, fs::path("relative/config")};
    for (const auto &value : rows) {
        SCOPED_TRACE(value ? value->string() : "unset");
        ScopedVariable variable(AppDataVariable, value);
        EXPECT_EQ(UserAppDataFolder(), home.Path() / ".config");
        EXPECT_EQ(SettingsFolderPath(), home.Path() / ".config" / "Vestrand" / "Pelmar");
    }
}
#endif

} // namespace
