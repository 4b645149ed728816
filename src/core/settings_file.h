// SPDX-License-Identifier: Apache-2.0
// The settings file, Settings.xml: reads it into, and writes it from, a plain
// set of values. The main window fills the values from the shared settings,
// the window records and the chaser's track bars, and applies them back.
// No shared state is touched here; any thread, one call at a time per file.
#pragma once

#include "core/global.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Which elements a read found (each one, when found, set all of its values).
struct SettingsElements {
    bool main = false;     // Windows/Main
    bool universe = false; // Windows/UniverseData
    bool chaser = false;
    bool faders = false;
    bool general = false;
    bool channel = false;
    bool frame = false;
};

// Everything the file carries. The initial values are those of a first run:
// the output defaults, the chaser track bars' starting positions, grouping 0.
struct SettingsValues {
    TFormPos main;                // Top, Left
    TFormPos universe;            // Top, Left, Height, Open
    int32_t chaseIntensity = 127; // intensity track bar position, 0..255
    int32_t chaseDelay = 20;      // delay track bar position, 2..200 (x 10 ms)
    uint8_t chaseGrouping = 0;
    int32_t faderStart = 1;
    uint8_t displayFormat = 0;
    int32_t startChannel = 1;
    int32_t endChannel = 512;
    int32_t frameDelay = 30;
    uint8_t startCode = 0;
    bool limitLength = false;
    SettingsElements present; // filled by a read; a write ignores it
    // What a read had to bring into range: "Channel End 600 brought to 512".
    std::vector<std::string> adjusted;
};

struct SettingsResult {
    bool ok = true;
    std::string errorText; // UTF-8, for the error box when !ok
    // The name is not a regular file (a folder, a FIFO, a device): it is
    // treated as no file and never replaced.
    bool notAFile = false;
};

// Larger files are refused unread: a real one is well under a kilobyte.
inline constexpr std::size_t MaxSettingsFileSize = 1024 * 1024;

// Applies the file at path to values. No file: ok, nothing changed. Only a
// regular file (also through a link) is read; anything else is not ok with
// notAFile, and nothing changed. A file
// that cannot be read or parsed: not ok, nothing changed, and errorText holds
// the reason (for a parse error: the parser's reason, "Line: n", and the
// first characters of the text where parsing stopped, on three lines).
// Otherwise every element found sets its values; an absent element leaves
// them alone.
SettingsResult ReadSettingsFile(const std::filesystem::path &path, SettingsValues &values);
// The same for the bytes of a file already in memory.
SettingsResult ReadSettingsBytes(std::string_view bytes, SettingsValues &values);

// The complete file as written: 14 lines, CR LF after each.
std::string SettingsFileText(const SettingsValues &values);

// Replaces the file at path with the values, atomically: the old file stays
// whole until the new one is complete on disk. A path that is a link keeps
// it: the file it points to is replaced. keepBrokenCopy (the last read
// failed) first keeps the old file as path + ".bak", so a file the operator
// may still want is never lost; the copy is never written through a link and
// made only of a file within MaxSettingsFileSize, else nothing is replaced.
// Not ok: errorText names the file and the reason, and any existing file is
// left as it was (notAFile: the path is not a regular file).
SettingsResult WriteSettingsFile(const std::filesystem::path &path, const SettingsValues &values,
                                 bool keepBrokenCopy);

// The steps of both files kept in the settings folder. `what` names the file
// in the texts ("settings file"). Reading: no file is ok with exists false;
// only a regular file is read (anything else: not ok, notAFile, exists
// false); a file larger than MaxSettingsFileSize is refused unread.
SettingsResult ReadSmallFile(const std::filesystem::path &path, std::string_view what,
                             std::string &bytes, bool &exists);
// Replaces the file atomically, through a link to what it points to, and
// keeps a broken one as ".bak" first when asked, as WriteSettingsFile does.
SettingsResult ReplaceFileText(const std::filesystem::path &path, const std::string &text,
                               bool keepBrokenCopy, std::string_view what);
