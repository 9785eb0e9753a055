// Not-to-scale entries.
#include "worksheet/model/NtsEntry.h"

#include "foundation/FeetInch.h"

// Reads a typed feet-and-inch sum into an entry, which stays at its invalid defaults on an error,
// and labels point groups: 4 points before and 3 inside give "5-7".
CRNtsEntry CRNtsEntry::FromText(const QString& text, QString* message)
{
    CRNtsEntry entry;
    double feet = 0.0;
    QString error;
    if (!ParseFeetInchSum(text, feet, error)) {
        if (message)
            *message = error;
        return entry;
    }
    entry.Valid = 1;
    entry.Length = feet;
    entry.Text = text;
    return entry;
}

QString NtsPointsLabel(int pointsBefore, int pointCount)
{
    return QString::asprintf("%d-%d", pointsBefore + 1, pointsBefore + pointCount);
}
