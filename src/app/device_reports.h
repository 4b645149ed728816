// Driver failures reach the operator as modal error boxes. A failure on the
// user-interface thread shows its box at once and waits for the operator; one
// on another thread is handed to the user-interface thread, so that thread
// never waits for anybody.
#pragma once

void InstallDeviceReportBoxes();
