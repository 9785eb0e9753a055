// Point groups: point operations, transforms and the point-list text.
#include "model/doxels/TkoItem.h"

#include "foundation/FeetInch.h"
#include "foundation/Geometry.h"
#include "foundation/Strm.h"
#include "foundation/ValueList.h"
#include "model/doxels/DoxSettings.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Edits, transforms and stores the points of one group while keeping two derived values in step
// with them: the Uncounted tally and the Bounds rectangle. Adding a point only stretches the
// bounds, but removing or moving points can shrink them, so those paths rebuild the rectangle;
// Transform alone leaves that to its caller. FormatPts and ParsePtsOf are the two directions of
// the stored text, which WriteItem and ReadItem wrap for a stream. Parsing goes through Reset and
// AddPt, so a loaded group gets its tally and bounds the same way as an edited one.
void CRTkoItem::AddPt(int x, int y, bool uncounted, double value, int arcAngle)
{
    CRTkoPt pt;
    pt.Uncounted = uncounted ? 1 : 0;
    pt.x = x;
    pt.y = y;
    pt.Value = value;
    pt.ArcAngle = arcAngle;
    Pts.push_back(pt);
    if (uncounted)
        ++Uncounted;
    ExtendRectByPoint(Bounds, {x, y});
}

void CRTkoItem::AddPts(std::span<const POINT> points)
{
    for (const POINT& p : points)
        AddPt(p.x, p.y, false, 0.0, kArcAngleUnset);
}

void CRTkoItem::InsertPt(int index, int x, int y, bool uncounted)
{
    CRTkoPt pt;
    pt.Uncounted = uncounted ? 1 : 0;
    pt.x = x;
    pt.y = y;
    // An index out of range is clamped, not refused: -1 inserts at the front, and anything past
    // the end appends.
    Pts.insert(Pts.begin() + std::clamp(index, 0, GetCount()), pt);
    if (uncounted)
        ++Uncounted;
    ExtendRectByPoint(Bounds, {x, y});
}

void CRTkoItem::RemovePt(int index)
{
    Q_ASSERT(index >= 0 && index < GetCount());
    // The flag has to be read before the erase, while the index still names the point being
    // removed.
    if (Pts[size_t(index)].Uncounted)
        --Uncounted;
    Pts.erase(Pts.begin() + index);
    RecalcBounds();
}

void CRTkoItem::RemoveLastPt()
{
    if (!Pts.empty())
        RemovePt(GetCount() - 1);
}

// The index is not checked here, so it must name an existing point.
void CRTkoItem::SetPt(int index, int x, int y)
{
    Pts[size_t(index)].x = x;
    Pts[size_t(index)].y = y;
    RecalcBounds();
}

std::vector<POINT> CRTkoItem::GetPts() const
{
    std::vector<POINT> points;
    points.reserve(Pts.size());
    for (const CRTkoPt& p : Pts)
        points.push_back(p.Pt());
    return points;
}

void CRTkoItem::AppendPts(std::vector<POINT>& points, std::vector<int>* uncounted) const
{
    for (const CRTkoPt& p : Pts) {
        points.push_back(p.Pt());
        if (uncounted)
            uncounted->push_back(p.Uncounted);
    }
}

void CRTkoItem::SetPtUncounted(int index, bool flag)
{
    CRTkoPt& p = Pts[size_t(index)];
    // Without this early return, setting the same flag twice would move the tally twice for one
    // point.
    if ((p.Uncounted != 0) == flag)
        return;
    p.Uncounted = flag ? 1 : 0;
    Uncounted += flag ? 1 : -1;
}

void CRTkoItem::Offset(int dx, int dy)
{
    for (CRTkoPt& p : Pts) {
        p.x += dx;
        p.y += dy;
    }
    RecalcBounds();
}

void CRTkoItem::Mirror(bool horizontal, int c)
{
    // Reflects about the line at c: with c = 25, a coordinate of 10 becomes 40.
    for (CRTkoPt& p : Pts) {
        if (horizontal)
            p.x = 2 * c - p.x;
        else
            p.y = 2 * c - p.y;
    }
    RecalcBounds();
}

void CRTkoItem::Rotate(int angle, int cx, int cy)
{
    for (CRTkoPt& p : Pts) {
        // Both results need both old coordinates, so they are copied before either is overwritten.
        const LONG x = p.x, y = p.y;
        switch (angle) {
        case 90:
            // With y growing downwards and the centre at (0, 0), the point (10, 0) goes to (0, 10)
            // here and to (0, -10) in the 270 case.
            p.x = cx + cy - y;
            p.y = cy + x - cx;
            break;
        case 180:
            p.x = 2 * cx - x;
            p.y = 2 * cy - y;
            break;
        case 270:
            p.x = cx + y - cy;
            p.y = cy + cx - x;
            break;
        default: break;
        }
    }
    RecalcBounds();
}

void CRTkoItem::Reverse()
{
    std::reverse(Pts.begin(), Pts.end());
    // Walking the same points backwards flips the sign of the area, so the flag flips too; bounds
    // and tally do not depend on the order.
    Orientation = Orientation ? 0 : 1;
}

void CRTkoItem::Transform(const CRXlateList& list)
{
    for (CRTkoPt& p : Pts) {
        const POINT q = ApplyXlateActs(list, p.x, p.y);
        p.x = q.x;
        p.y = q.y;
    }
}

void CRTkoItem::RecalcBounds()
{
    Bounds = kDoxEmptyBounds;
    for (const CRTkoPt& p : Pts)
        ExtendRectByPoint(Bounds, p.Pt());
}

double CRTkoItem::NearestPt(int x, int y, int& index) const
{
    index = -1;
    double best = 1e9;
    for (int i = 0; i < GetCount(); ++i) {
        const double d = DistSquared({x, y}, Pts[size_t(i)].Pt());
        // The index test accepts the first point even when its squared distance exceeds the
        // starting 1e9. Squares are compared throughout, so one root at the end is enough.
        if (index < 0 || d < best) {
            best = d;
            index = i;
        }
    }
    return std::sqrt(best);
}

std::vector<int> CRTkoItem::GetArcAngles() const
{
    // Read once for the whole group. Points store only the unset mark, so they follow a later
    // change of the setting.
    const int arcLine = LoadDoxSettings().ArcLine;
    std::vector<int> angles;
    angles.reserve(Pts.size());
    for (const CRTkoPt& p : Pts)
        angles.push_back(p.ArcAngle == kArcAngleUnset ? arcLine : p.ArcAngle);
    return angles;
}

void CRTkoItem::Reset()
{
    Pts.clear();
    Uncounted = 0;
    Orientation = 1;
    Bounds = kDoxEmptyBounds;
}

QString CRTkoItem::FormatPts() const
{
    QString text;
    for (const CRTkoPt& p : Pts) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        if (p.Uncounted)
            text += QLatin1Char('U');
        // Heights are kept to the hundredth: an uncounted point of height 0.58 at (3, 4) with no
        // arc of its own is written as "UR58,3,4".
        if (p.Value != 0.0)
            text += QStringLiteral("R%1,").arg(int(p.Value * 100.0 + 0.5));
        if (p.ArcAngle != kArcAngleUnset)
            text += QStringLiteral("A%1,").arg(p.ArcAngle);
        // Negative coordinates travel as their unsigned 32-bit values.
        text += QStringLiteral("%1,%2").arg(quint32(p.x)).arg(quint32(p.y));
    }
    return text;
}

namespace {

char16_t Unit(QChar ch) { return ch.unicode(); }
// Going through unsigned char keeps bytes above 127 in 128 to 255 where char is signed; otherwise
// they would turn into large UTF-16 units.
char16_t Unit(char c) { return static_cast<unsigned char>(c); }
qsizetype Commas(QStringView list) { return list.count(u','); }
qsizetype Commas(QByteArrayView list) { return list.count(','); }

}  // namespace

// One parser serves both text forms; Unit and Commas hide the difference between UTF-16 units and
// bytes. The marks are recognised only in the order U, R, A, as FormatPts writes them.
template <class View>
bool CRTkoItem::ParsePtsOf(View list)
{
    Reset();
    // Two commas a point at most: the room is taken once.
    Pts.reserve(size_t(Commas(list) / 2 + 1));
    qsizetype pos = 0;
    while (pos < list.size()) {
        bool uncounted = false;
        double value = 0.0;
        int arc = kArcAngleUnset;
        if (Unit(list[pos]) == u'U') {
            uncounted = true;
            ++pos;
        }
        // The position is tested again because a mark may have been the last character of the
        // list.
        if (pos < list.size() && Unit(list[pos]) == u'R') {
            ++pos;
            value = ReadCommaInt(list, pos) * 0.01;
        }
        if (pos < list.size() && Unit(list[pos]) == u'A') {
            ++pos;
            arc = ReadCommaInt(list, pos);
            // An arc of a full turn or more has no circle through its ends.
            if (arc != kArcAngleUnset)
                arc = std::clamp(arc, -kMaxArcAngle, kMaxArcAngle);
        }
        POINT p;
        ReadCommaPoint(list, pos, p);
        if (p.x > kMaxCoord || p.x < -kMaxCoord || p.y > kMaxCoord || p.y < -kMaxCoord) {
            // Points already taken are dropped as well, so a failed parse never leaves half a
            // group behind.
            Reset();
            return false;
        }
        AddPt(p.x, p.y, uncounted, value, arc);
    }
    return true;
}

bool CRTkoItem::ParsePts(const QString& text) { return ParsePtsOf(QStringView(text)); }

bool CRTkoItem::ParsePts(QByteArrayView ascii) { return ParsePtsOf(ascii); }

void CRTkoItem::WriteItem(CRStrmOut& out) const
{
    // Only a group with not-to-scale text needs the object form. NtsLength is not written, since
    // ReadItem derives it again from the text.
    if (NtsText.isEmpty()) {
        out.WriteStr(QStringLiteral("Item"), FormatPts());
        return;
    }
    out.BeginObject(QStringLiteral("Item"));
    out.WriteStr(QStringLiteral("NTS"), NtsText);
    out.WriteStr(QStringLiteral("Pts"), FormatPts());
    out.EndObject();
}

bool CRTkoItem::ReadItem(CRStrmIn& in)
{
    if (!in.IsObject()) {
        // The plain form carries no not-to-scale text, and parsing keeps the old one, so it is
        // cleared here for a reused group.
        NtsText.clear();
        NtsLength = 0.0;
        QByteArrayView ascii;
        return in.PeekAsciiStr(ascii) ? ParsePts(ascii) : ParsePts(in.GetStr());
    }
    static const RKwdEntry keys[] = {{0, "NTS"}, {1, "Pts"}, {0, nullptr}};
    bool ok = true;
    while (in.Next()) {
        switch (in.MatchProp(keys)) {
        case 0: {
            NtsText = in.GetStr();
            QString error;
            double feet = 0.0;
            // Text that does not parse as feet and inches is still kept; only its length falls
            // back to 0.
            NtsLength = ParseFeetInchSum(NtsText, feet, error) ? feet : 0.0;
            break;
        }
        case 1: {
            QByteArrayView ascii;
            // The parse stands before "&& ok" so that it runs even after an earlier failure, and
            // one failure sticks.
            ok = (in.PeekAsciiStr(ascii) ? ParsePts(ascii) : ParsePts(in.GetStr())) && ok;
            break;
        }
        default:
            if (in.IsObject())
                in.LeaveLevels(-1);
            break;
        }
    }
    return ok;
}

void CRTkoItem::AddXorOutline(CRDragGhostShapes& shapes, double zoom, bool closed) const
{
    auto shape = std::make_unique<CRDragGhostShape>(CRDragGhostShape::KindPolyline, closed);
    for (const CRTkoPt& pt : Pts)
        shape->AddPoint(pt.x, pt.y, zoom);
    // The list takes ownership of the shape. Only coordinates were handed over, not the arc
    // angles.
    shapes.push_back(std::move(shape));
}
