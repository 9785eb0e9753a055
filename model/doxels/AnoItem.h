// One point list of an annotation (or the shape of a measurement group handed to others).
#pragma once

#include "foundation/Xlate.h"
#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"

#include <QString>

#include <vector>

class CRAnoItem {
public:
    void AddPt(POINT p);
    void RemoveLastPt();
    void SetPt(int index, POINT p);
    void Offset(int dx, int dy);
    void Transform(const CRXlateList& list);
    void RecalcBounds();
    void Reset();
    int GetCount() const { return int(Pts.size()); }

    // x and y of every point as unsigned decimals joined by ",".
    QString FormatPts() const;
    // Appends pairs until the text ends; false for a coordinate out of range.
    bool ParsePts(const QString& text);

    friend bool operator==(const CRAnoItem&, const CRAnoItem&) = default;

    int Kind = 0;  // 0, or the shape of the two-point annotation it was made from
    int Flag = 1;
    RECT Bounds = kDoxEmptyBounds;
    std::vector<POINT> Pts;
};

// Reads coordinate pairs of a point-list text into the points; false for a coordinate beyond
// the range points may take.
bool ParseAnoPts(const QString& text, std::vector<POINT>& points, int maxPoints);
QString FormatAnoPts(const POINT* points, int count);
