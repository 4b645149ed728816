// SPDX-License-Identifier: Apache-2.0
// Driver failures reach the operator as modal error boxes. A failure on the
// user-interface thread shows its box at once and waits for the operator; one
// on another thread is handed to the user-interface thread, so that thread
// never waits for anybody.
#pragma once

#include <QString>

#include <string>

void InstallDeviceReportBoxes();

// A driver failure's text (the operation's label and the driver's fixed
// text), the fixed text in the operator's language.
QString DeviceReportText(const std::string &text);
