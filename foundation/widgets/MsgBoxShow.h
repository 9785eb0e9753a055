// Shows the system's message boxes with QMessageBox.
#pragma once

// Called once at start-up by every program with windows.
void InstallWidgetMessageBox();
