// Arrow heads of annotation lines: their look, size and the ends that carry one, with the
// ';' value-list form they are stored in.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QStringView>

class QPainter;

class CRArrow {
public:
    enum Style : int { Open = 0, Closed = 1, Hollow = 2, Solid = 3 };

    // Style and size are written only when either end carries a head.
    void AppendToList(QString& list) const;
    // Reads the two flags; style and size only when either is set, else they stay.
    void ReadFromList(QStringView list, qsizetype& pos);
    bool HasHead() const { return AtStart != 0 || AtEnd != 0; }
    // The two wing points of a head at the tip, turned a hair under 30 degrees either side of
    // the way back to the other point; truncated after adding a half, as stored drawings were.
    void GetHeadPoints(int scale, int otherX, int otherY, int tipX, int tipY, POINT& wing1, POINT& wing2) const;
    // One head with a plain pen: two wings, a closed outline, or a triangle filled with the fill
    // colour (hollow) or the line colour (solid).
    void Draw(QPainter& p, int scale, int otherX, int otherY, int tipX, int tipY, int penWidth, COLORREF line,
              COLORREF fill) const;

    friend bool operator==(const CRArrow&, const CRArrow&) = default;

    int ArrowStyle = Closed;
    int Size = 4;
    int AtStart = 0;
    int AtEnd = 0;
};
