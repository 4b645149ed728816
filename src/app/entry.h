// SPDX-License-Identifier: Apache-2.0
// The window program's start: its main() runs RunPelmar, and the window
// tests' main() names the application through the same NameApplication.
#pragma once

// Names the application as window captions and the desktop know it. Call
// once the application object exists.
void NameApplication();

// The whole program: command line, driver choice, main window, event loop.
// Returns the process's exit status.
int RunPelmar(int argc, char *argv[]);
