// The printer's paper orientation.
#pragma once

#include "platform/wintypes.h"

class QPrinter;

// 0 without a printer; else the landscape flag and 1.
BOOL GetPrinterOrientation(QPrinter* printer, BOOL* landscape);
// Changes the orientation when it differs; 1 on success.
BOOL SetPrinterOrientation(QPrinter* printer, BOOL landscape);
