// GUID texts used as exchange identifiers: upper-case hexadecimal without braces.
#pragma once

#include <QString>

class QUuid;

// "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
QString FormatGuid(const QUuid& guid);
QString NewGuidText();
