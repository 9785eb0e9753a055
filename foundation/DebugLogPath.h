// The path of the debug log file of a deliverable: set once at start-up by the settings
// object (the data folder and the file name), read by the debug trace log.
#pragma once

#include <QString>

void SetDebugLogPath(const QString& path);
// Empty until set.
QString GetDebugLogPath();
