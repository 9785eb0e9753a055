// Annotation point lists and their point-list text.
#include "model/doxels/AnoItem.h"

#include "foundation/Geometry.h"
#include "foundation/ValueList.h"
#include "model/doxels/TkoItem.h"

#include <climits>

// Keeps an annotation's points together with their bounding rectangle, and turns point lists into
// text and back. Appending a point only extends the rectangle, while removing, replacing or moving
// points rebuilds it from the whole list, because extending can never shrink it.
void CRAnoItem::AddPt(POINT p)
{
    Pts.push_back(p);
    ExtendRectByPoint(Bounds, p);
}

void CRAnoItem::RemoveLastPt()
{
    if (!Pts.empty())
        Pts.pop_back();
    RecalcBounds();
}

void CRAnoItem::SetPt(int index, POINT p)
{
    Pts[size_t(index)] = p;
    RecalcBounds();
}

void CRAnoItem::Offset(int dx, int dy)
{
    for (POINT& p : Pts) {
        p.x += dx;
        p.y += dy;
    }
    RecalcBounds();
}

void CRAnoItem::Transform(const CRXlateList& list)
{
    for (POINT& p : Pts)
        p = ApplyXlateActs(list, p.x, p.y);
    RecalcBounds();
}

void CRAnoItem::RecalcBounds()
{
    Bounds = kDoxEmptyBounds;
    for (const POINT& p : Pts)
        ExtendRectByPoint(Bounds, p);
}

void CRAnoItem::Reset()
{
    Kind = 0;
    Flag = 1;
    Bounds = kDoxEmptyBounds;
    Pts.clear();
}

QString CRAnoItem::FormatPts() const { return FormatAnoPts(Pts.data(), GetCount()); }

bool CRAnoItem::ParsePts(const QString& text)
{
    // Points are collected here first, so one coordinate out of range leaves the existing list and
    // its bounds untouched.
    std::vector<POINT> read;
    if (!ParseAnoPts(text, read, INT_MAX))
        return false;
    for (const POINT& p : read)
        AddPt(p);
    return true;
}

bool ParseAnoPts(const QString& text, std::vector<POINT>& points, int maxPoints)
{
    const QStringView list(text);
    qsizetype pos = 0;
    // The limit counts points already in the vector. Text beyond it is left unread without an
    // error: with a limit of 2, three pairs give two points and true.
    while (pos < list.size() && int(points.size()) < maxPoints) {
        POINT p;
        ReadCommaPoint(list, pos, p);
        const LONG m = CRTkoItem::kMaxCoord;
        if (p.x > m || p.x < -m || p.y > m || p.y < -m)
            return false;
        points.push_back(p);
    }
    return true;
}

QString FormatAnoPts(const POINT* points, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        AppendCommaPoint(text, points[i]);
    return text;
}
