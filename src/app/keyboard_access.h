// SPDX-License-Identifier: Apache-2.0
// Keyboard and assistive access to the main window: shortcuts for the tool
// bar's and the chaser's actions, a name and a tooltip for every button and
// track bar (twelve "TGL" buttons read alike otherwise), and a tab order that
// follows the layout. The captions themselves stay as they are. User-interface
// thread only.
#pragma once

class QWidget;

// The window's controls and actions are found by their object names.
void AddKeyboardAccess(QWidget *window);
