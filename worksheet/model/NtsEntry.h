// The not-to-scale length of one point group as the lengths dialog holds it, and the reading
// of its text.
#pragma once

#include <QString>

class CRNtsEntry {
public:
    // The text read by the feet-and-inch sum syntax: valid with its length in feet, else
    // invalid with the reader's message. An empty text is invalid too.
    static CRNtsEntry FromText(const QString& text, QString* message = nullptr);

    int Valid = 0;
    double Length = 0.0;  // feet; 0 when invalid
    QString Text;         // empty when invalid
};

// The points label of a row: the numbers of the group's first and last points, counting the
// points of every group of the measurement from 1 in group order.
QString NtsPointsLabel(int pointsBefore, int pointCount);
