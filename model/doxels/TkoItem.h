// One point group of a takeoff measurement and its points, with the point-list text they are
// stored in.
#pragma once

#include "foundation/XORItem.h"
#include "foundation/Xlate.h"
#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

class CRStrmIn;
class CRStrmOut;

// The arc angle of a point that takes the "DwgView/ArcLine" setting.
inline constexpr int kArcAngleUnset = 500;
// Arc angles read from a stream lie within this many degrees either way.
inline constexpr int kMaxArcAngle = 359;

struct CRTkoPt {
    std::uint8_t Selected = 0;   // marked in the point editor
    std::uint8_t Uncounted = 0;  // not counted, still shapes lengths and areas
    LONG x = 0;                  // drawing pixels
    LONG y = 0;
    int ArcAngle = kArcAngleUnset;  // degrees of the arc to the next point
    double Value = 0.0;             // riser height

    POINT Pt() const { return {x, y}; }
    friend bool operator==(const CRTkoPt&, const CRTkoPt&) = default;
};

class CRTkoItem {
public:
    // Coordinates read from a stream lie within this magnitude, so that every product of two
    // coordinate differences fits 64 bits.
    static constexpr LONG kMaxCoord = (1 << 30) - 1;

    void AddPt(int x, int y, bool uncounted, double value, int arcAngle);
    void AddPts(std::span<const POINT> points);
    void InsertPt(int index, int x, int y, bool uncounted);
    void RemovePt(int index);
    void RemoveLastPt();
    void SetPt(int index, int x, int y);
    POINT GetPt(int index) const { return Pts[size_t(index)].Pt(); }
    std::vector<POINT> GetPts() const;
    void AppendPts(std::vector<POINT>& points, std::vector<int>* uncounted) const;
    void SetPtUncounted(int index, bool flag);
    void Offset(int dx, int dy);
    void Mirror(bool horizontal, int c);
    // 90, 180 or 270 degrees about (cx, cy), clockwise on the screen; other angles do nothing.
    void Rotate(int angle, int cx, int cy);
    void Reverse();
    // The bounds are not recomputed.
    void Transform(const CRXlateList& list);
    void RecalcBounds();
    // Euclidean distance to the nearest point (the earlier on ties); sqrt(1e9) and -1 when empty.
    double NearestPt(int x, int y, int& index) const;
    // Arc angles with the unset value replaced by the setting.
    std::vector<int> GetArcAngles() const;
    // One drag shape of the points times the zoom, closed or open.
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom, bool closed) const;
    // No points; the not-to-scale text and length stay.
    void Reset();
    int GetCount() const { return int(Pts.size()); }

    // The point list: "U" uncounted, "R<height x 100>," and "A<angle>," marks, then x and y as
    // unsigned decimals, points joined by ",".
    QString FormatPts() const;
    // Empties the group first; false, with the group emptied, for a coordinate out of range.
    bool ParsePts(const QString& text);
    // The same list as ASCII bytes, read as their text would be.
    bool ParsePts(QByteArrayView ascii);
    // The group as the property "Item": its point list, or an object with "NTS" and "Pts".
    void WriteItem(CRStrmOut& out) const;
    // The "Item" property as the stream stands on it; false for a malformed point list.
    bool ReadItem(CRStrmIn& in);

    friend bool operator==(const CRTkoItem&, const CRTkoItem&) = default;

    int Uncounted = 0;
    int Orientation = 1;  // the group's signed area is 0 or more
    double NtsLength = 0.0;
    RECT Bounds = kDoxEmptyBounds;
    QString NtsText;
    std::vector<CRTkoPt> Pts;

private:
    template <class View>
    bool ParsePtsOf(View list);
};
