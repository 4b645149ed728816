// SPDX-License-Identifier: Apache-2.0
// Reading the settings file at start-up and writing it at shutdown.
#include "app/main.h"
#include "app/message_boxes.h"
#include "app/settings_folder.h"
#include "core/settings_file.h"
#include "pages/chaser_page.h"

SettingsValues TfmMain::CollectSettings() const
{
    SettingsValues values;
    values.main = MainFormPos;
    values.universe = UniverseFormPos;
    values.chaseIntensity = tsChaser->IntensityPosition();
    values.chaseDelay = tsChaser->DelayPosition();
    values.chaseGrouping = ChaseGrouping;
    values.faderStart = FaderStart;
    values.displayFormat = DisplayFormat;
    values.startChannel = StartChannel;
    values.endChannel = EndChannel;
    values.frameDelay = FrameDelay;
    values.startCode = OutputFrame.StartCode();
    values.limitLength = LimitLength;
    return values;
}

void TfmMain::LoadSettings()
{
    // Start from what the program holds now: an element the file lacks
    // leaves its values as they are.
    SettingsValues values = CollectSettings();
    const SettingsResult result = ReadSettingsFile(NativePath(SettingsFileName), values);
    if (!result.ok) {
        // Kept aside as .bak before the next save; what is no file at all
        // is left alone.
        SettingsFileBroken = !result.notAFile;
        Note(QStringLiteral("settings not read: ") + QString::fromStdString(result.errorText));
        PresentMessage(nullptr, QMessageBox::Critical, QString::fromStdString(result.errorText),
                       QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    Note(QStringLiteral("settings read from ") + SettingsFileName);
    for (const std::string &adjusted : values.adjusted)
        Note(QStringLiteral("settings: ") + QString::fromStdString(adjusted));
    MainFormPos = values.main;
    UniverseFormPos = values.universe;
    // Track bar positions: clamped by the bars, and their change handlers
    // run as if the operator had moved them.
    tsChaser->SetPositions(values.chaseIntensity, values.chaseDelay);
    ChaseGrouping = values.chaseGrouping;
    FaderStart = values.faderStart;
    DisplayFormat = values.displayFormat;
    StartChannel = values.startChannel;
    EndChannel = values.endChannel;
    FrameDelay = values.frameDelay;
    OutputFrame.SetStartCode(values.startCode);
    LimitLength = values.limitLength;
}

bool TfmMain::SaveSettings()
{
    const SettingsValues values = CollectSettings();
    const SettingsResult result =
        WriteSettingsFile(NativePath(SettingsFileName), values, SettingsFileBroken);
    if (!result.ok) {
        PresentMessage(this, QMessageBox::Critical, QString::fromStdString(result.errorText),
                       QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    SettingsFileBroken = false;
    return true;
}
