// GUID texts.
#include "foundation/GuidText.h"

#include <QUuid>

// Formats the fields of the QUuid in order, with no braces to strip; NewGuidText passes a newly
// created GUID through it.
QString FormatGuid(const QUuid& g)
{
    return QString::asprintf("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.data1, g.data2,
                             g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                             g.data4[5], g.data4[6], g.data4[7]);
}

QString NewGuidText() { return FormatGuid(QUuid::createUuid()); }
