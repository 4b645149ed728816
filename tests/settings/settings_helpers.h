// SPDX-License-Identifier: Apache-2.0
// Files and folders the settings tests share.
#pragma once

#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string Fixture(const char *name)
{
    return ReadBytes(std::filesystem::path(PELMAR_SETTINGS_FIXTURES) / name);
}

// The values of fixtures/changed.xml: every one differs from its default.
inline SettingsValues ChangedValues()
{
    SettingsValues v;
    v.main = {-8, -1920, 0, 0, false};
    v.universe = {120, -1600, 420, 0, true};
    v.chaseIntensity = 200;
    v.chaseDelay = 45;
    v.chaseGrouping = 7;
    v.faderStart = 37;
    v.displayFormat = 2;
    v.startChannel = 10;
    v.endChannel = 250;
    v.frameDelay = 120;
    v.startCode = 85;
    v.limitLength = true;
    return v;
}

// Text of a path as UTF-8, as the settings file's messages carry it.
inline std::string Utf8(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Sorted names (UTF-8) in a folder; none when it is not a folder.
inline std::vector<std::string> Listing(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(Utf8(it->path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// A new folder under the system's temporary folder, removed with its content.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("pelmar-settings-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::filesystem::path &Path() const { return path_; }
    std::filesystem::path operator/(const char *name) const { return path_ / name; }
    std::vector<std::string> Names() const { return Listing(path_); }

private:
    std::filesystem::path path_;
};
