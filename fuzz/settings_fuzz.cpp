// SPDX-License-Identifier: Apache-2.0
// Any bytes as a settings file: reading must neither crash nor hang, every
// value must come out inside the range the rest of the program relies on, and
// what is read must write and read back unchanged.
#include "core/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "settings out of range: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SettingsValues values;
    const SettingsResult result =
        ReadSettingsBytes(std::string_view(reinterpret_cast<const char *>(data), size), values);
    Check(result.ok || !result.errorText.empty(), "a failed read explains itself");

    Check(values.chaseIntensity >= 0 && values.chaseIntensity <= 255, "chase intensity");
    Check(values.chaseDelay >= 2 && values.chaseDelay <= 200, "chase delay");
    Check(values.chaseGrouping <= MaxChaseGrouping, "chase grouping");
    Check(values.faderStart >= MinFaderStart && values.faderStart <= MaxFaderStart, "fader start");
    Check(values.displayFormat <= MaxDisplayFormat, "display format");
    Check(values.startChannel >= MinChannel && values.startChannel <= values.endChannel &&
              values.endChannel <= MaxChannel,
          "channels");
    Check(values.frameDelay >= MinFrameDelay && values.frameDelay <= MaxFrameDelay, "frame delay");

    const std::string text = SettingsFileText(values);
    SettingsValues again;
    Check(ReadSettingsBytes(text, again).ok, "the written file reads");
    Check(SettingsFileText(again) == text, "round trip");
    return 0;
}
