// Names of the paper sizes that a printer's device mode gives by code, and the code of a
// page size.
#pragma once

#include <QString>

class QPageSize;

// The description of a device-mode paper code; "Unknown" for a code not in the table.
QString GetPaperSizeName(int code);
// The device-mode paper code of a page size; 0 when the size has none.
int PaperCodeOfSize(const QPageSize& size);
