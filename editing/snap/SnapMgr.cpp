// The snap managers of the measuring tool and the stored snap state.
#include "editing/snap/SnapMgr.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/imaging/PdfPathHit.h"
#include "drawing/imaging/SorbelImgPdf.h"
#include "editing/snap/SnapHost.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/Kwd.h"
#include "foundation/PrefNames.h"
#include "foundation/QtRect.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScanPoly.h"
#include "foundation/ValueList.h"
#include "model/doxels/DoxDwg.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The value of pi the stored angles were computed with; kept so that snapped points come out the
// same.
constexpr double kPi = 3.14159;
constexpr double kStep15 = 0.26179916666666664;  // 15 degrees with that pi
// The order matches the flags that GetAngSnap fills, so both must change together. The angles stop
// at 45 because Snap mirrors the rest of the quadrant.
constexpr double kPolarAngles[5] = {0.0, 15.0, 22.5, 30.0, 45.0};

// These names are what the stored snap state contains, so a renamed entry would no longer be
// recognised in saved settings. The null name ends the table.
const RKwdEntry kSnapModes[] = {{SnapNone, "None"},       {SnapPolar, "Polar"},       {SnapPtLine, "PtLine"},
                                {SnapLineSeg, "LineSeg"}, {SnapPolyline, "Polyline"}, {0, nullptr}};

// Halves go away from zero on both sides, 1.5 to 2 and -1.5 to -2, so mirrored angles land on
// mirrored steps.
LONG RoundAway(double v)
{
    return LONG(v >= 0 ? v + 0.5 : v - 0.5);
}

LONG RoundHalfUp(double v)
{
    return LONG(std::trunc(v + 0.5));
}

// Pixel runs from first to last inclusive: a flat-capped one-pixel line leaves out its right or
// bottom end whichever way it is drawn.
void HLine(QPainter& painter, int x0, int x1, int y)
{
    painter.drawLine(x0, y, x1 + 1, y);
}

void VLine(QPainter& painter, int x, int y0, int y1)
{
    painter.drawLine(x, y0, x, y1 + 1);
}

// A line point can carry the close-figure bit as well. Without masking it off, the last line of a
// closed figure would not count as a line.
bool IsLineTo(int type)
{
    return (type & ~pdfkit::CloseFigure) == pdfkit::LineTo;
}

}  // namespace

RSnapEditor::~RSnapEditor() = default;
RSnapHost::~RSnapHost() = default;

CSbvSnapMgr::CSbvSnapMgr(int mode, RSnapHost& host) : m_mode(mode), m_host(host) {}

CSbvSnapMgr::~CSbvSnapMgr() = default;

void CSbvSnapMgr::DrawCandidates(QPainter&, const RDoxViewMap&) {}

// Without a rule of its own a manager leaves the point where it is, which is also what the other
// managers return when they find nothing to snap to.
POINT CSbvSnapMgr::Snap(int x, int y, bool)
{
    return {x, y};
}

bool CSbvSnapMgr::IsActive() const
{
    return m_host.GetRBand();
}

POINT CSbvSnapMgr::ToView(POINT wnd, const RDoxViewMap& view) const
{
    const RDoxViewMap* own = m_host.GetViewMap();
    if (!own || own == &view)
        return wnd;
    return view.DwgToWnd(own->WndToDwg(wnd));
}

void CSbvSnapMgr::DrawMarker(QPainter& painter, int x, int y, bool filled) const
{
    // The half size grows with the pen: widths 1 and 2 give 4, a square of 9 by 9 pixels, and
    // width 3 gives 5.
    const int h = (m_host.GetTrackPenWidth() - 1) / 2 + 4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(m_host.GetTrackPenColor()));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Every pixel once, so that a second drawing by XOR erases the marker; the sides are the
    // pixel runs of lines that leave out their end point.
    if (filled) {
        for (int r = y - h; r <= y + h; ++r)
            HLine(painter, x - h, x + h, r);
    } else {
        // Each corner belongs to one side only. For a half size of 4 the runs are 9, 8, 8 and 7
        // pixels, together the 32 border pixels of a 9 by 9 square. An overlap would survive the
        // erasing as a stray dot.
        HLine(painter, x - h, x + h, y - h);
        VLine(painter, x + h, y - h + 1, y + h);
        HLine(painter, x - h, x + h - 1, y + h);
        VLine(painter, x - h, y - h + 1, y + h - 1);
    }
    painter.restore();
}

CSbvSnapMgrPolar::CSbvSnapMgrPolar(RSnapHost& host) : CSbvSnapMgr(SnapPolar, host) {}

void CSbvSnapMgrPolar::DrawCandidates(QPainter& painter, const RDoxViewMap& view)
{
    const POINT c = ToView(m_host.GetCurPt(), view);
    DrawMarker(painter, c.x, c.y, false);
}

// Turns the line from the anchor to the nearest enabled angle, keeping one coordinate of the
// cursor and computing the other. For a cursor 100 right of and 40 above the anchor the angle is
// about 21.8 degrees. With 15 and 30 enabled 15 is nearer, and the point moves to 27 above the
// anchor.
POINT CSbvSnapMgrPolar::Snap(int x, int y, bool)
{
    const std::optional<POINT> anchor = m_host.GetAnchorPt();
    const RDoxViewMap* view = m_host.GetViewMap();
    if (!anchor || !view)
        return {x, y};
    bool active = m_host.IsPolarActive();
    if (m_host.IsCtrlDown())
        active = !active;
    if (!active)
        return {x, y};
    const POINT a = view->DwgToWnd(*anchor);
    const int dx = x - a.x;
    const int dy = y - a.y;
    // The line already lies on an axis, and the axes are candidates whatever the flags say.
    if (dx == 0 || dy == 0)
        return {x, y};
    double deg = LineAngle(a.x, a.y, x, y) * 180.0 / kPi;
    if (deg < 0)
        deg += 360.0;
    // The angle is split into a quadrant and a remainder, and a remainder above 45 is measured
    // back from the next axis. So 240 degrees gives quadrant 2 and remainder 60, mirrored to 30,
    // and one table of five angles serves the whole circle.
    const int q = int(deg / 90.0);
    const double base = q * 90.0;
    double r = deg - base;
    const bool mirrored = r > 45.0;
    if (mirrored)
        r = 90.0 - r;
    int flags[5] = {1, 0, 0, 0, 0};
    m_host.GetAngSnap(flags);
    // The axis is the starting choice and its flag is not consulted. An enabled angle must be
    // strictly nearer to replace it, so a tie keeps the earlier entry.
    int best = 0;
    double bestDiff = std::fabs(r);
    for (int i = 1; i < 5; ++i) {
        const double diff = std::fabs(r - kPolarAngles[i]);
        if (flags[i] && diff < bestDiff) {
            best = i;
            bestDiff = diff;
        }
    }
    // Undoes the split: quadrant 2 with a mirrored 30 gives 270 - 30 = 240, which the next step
    // turns into -120. That keeps k within the -12 to 12 the cases cover.
    double s = mirrored ? (q + 1) * 90.0 - kPolarAngles[best] : kPolarAngles[best] + base;
    if (s > 180.0)
        s -= 360.0;
    const double rad = s * kPi / 180.0;
    // k counts steps of 15 degrees and only selects a case, while the point itself is computed
    // from the exact angle. 22.5 degrees is 1.5 steps, and whether that rounds to 1 or 2 the same
    // case is reached.
    const int k = int(RoundAway(rad / kStep15));
    const double slope = std::sin(rad) / std::cos(rad);
    // Flat lines keep the cursor's x and steep ones its y, so the slope is never used near the
    // vertical, where it grows without bound. The axes return the anchor's coordinate directly,
    // which also avoids dividing by a slope of about zero. Window y grows downwards, hence the
    // subtraction for angles on the right side.
    switch (k) {
    case 0: case 12: case -12:
        return {x, a.y};
    case 6: case -6:
        return {a.x, y};
    case 1: case 2: case 3: case -1: case -2: case -3:
        return {x, a.y - RoundHalfUp(std::abs(dx) * slope)};
    case 9: case 10: case 11: case -9: case -10: case -11:
        return {x, a.y + RoundHalfUp(std::abs(dx) * slope)};
    case 4: case 5: case 7: case 8:
        return {a.x + RoundHalfUp(std::abs(dy) / slope), y};
    case -4: case -5: case -7: case -8:
        return {a.x - RoundHalfUp(std::abs(dy) / slope), y};
    default:
        return {x, y};
    }
}

// The image and the view are taken from the host at construction. Either may be null, and Search
// then finds nothing.
CSbvSnapMgrImg::CSbvSnapMgrImg(int mode, RSnapHost& host)
    : CSbvSnapMgr(mode, host), m_img(host.GetPdfImage()), m_hit(std::make_unique<CRPdfPathHit>()),
      m_view(host.GetViewMap())
{
}

CSbvSnapMgrImg::~CSbvSnapMgrImg() = default;

// Snap in the derived classes calls this first. A true result means m_hit describes a path near
// the point, but m_found stays 0 until the derived class has accepted that path.
bool CSbvSnapMgrImg::Search(int x, int y, bool pressing)
{
    if (!m_img || !m_view)
        return false;
    // Without an active manager a hit test is still made while pressing or dragging.
    if (!IsActive() && !pressing && !m_host.IsDragging())
        return false;
    m_found = 0;
    const POINT d = m_view->WndToDwg({x, y});
    const bool hit = m_img->HitTestPath(d.x, d.y, m_host.GetSnapTol(), *m_hit);
    // Set after a miss too, so that the next drawing drops the old candidates.
    m_searched = 1;
    return hit;
}

// Uses the image and the view unchecked, so it may be called only after Search has got past its
// null test.
POINT CSbvSnapMgrImg::PageToWnd(float x, float y) const
{
    return m_view->DwgToWnd(m_img->PointsToPixels(x, y));
}

// Calls come in pairs, one that draws and one that erases by XOR. New candidates are taken on the
// first call only. A search between the two overwrites m_hit, and the second call must still
// repeat the old shapes exactly.
void CSbvSnapMgrImg::DrawCandidates(QPainter& painter, const RDoxViewMap& view)
{
    if (m_pass == 0 && m_searched) {
        m_candValid = (m_found && TakeCandidates()) ? 1 : 0;
        m_searched = 0;
    }
    if (m_candValid && (IsActive() || m_host.IsDragging()))
        DrawTaken(painter, view);
    // Flips even when nothing was drawn, so the pairing does not depend on there being candidates.
    m_pass ^= 1;
}

CSbvSnapMgrPtLine::CSbvSnapMgrPtLine(RSnapHost& host) : CSbvSnapMgrImg(SnapPtLine, host) {}

POINT CSbvSnapMgrPtLine::Snap(int x, int y, bool pressing)
{
    if (!Search(x, y, pressing))
        return {x, y};
    m_found = 1;
    return ProjectedPoint();
}

// A hit on a vertex uses the path point itself. Otherwise the nearest point on the path is used,
// after the path's matrix has been applied if there is one.
POINT CSbvSnapMgrPtLine::ProjectedPoint() const
{
    float px = m_hit->nearX;
    float py = m_hit->nearY;
    if (m_hit->vertex)
        m_hit->GetPoint(m_hit->index, &px, &py, nullptr);
    else if (m_hit->matrix)
        m_hit->matrix->Transform(px, py);
    return PageToWnd(px, py);
}

bool CSbvSnapMgrPtLine::TakeCandidates()
{
    // Kept with the point because m_hit may change before the marker is erased. A vertex gets a
    // filled marker, another point on the path an open one.
    m_candVertex = m_hit->vertex;
    m_cand = ProjectedPoint();
    return true;
}

void CSbvSnapMgrPtLine::DrawTaken(QPainter& painter, const RDoxViewMap& view)
{
    const POINT c = ToView(m_cand, view);
    DrawMarker(painter, c.x, c.y, m_candVertex != 0);
}

CSbvSnapMgrMultiPt::CSbvSnapMgrMultiPt(int mode, RSnapHost& host) : CSbvSnapMgrImg(mode, host) {}

// The cursor goes to the first collected point, or to the last one when the direction is reversed.
// If the path yields no points, m_found stays 0 and the next drawing shows no candidates.
POINT CSbvSnapMgrMultiPt::Snap(int x, int y, bool pressing)
{
    if (!Search(x, y, pressing) || m_hit->pointCount < 2)
        return {x, y};
    std::vector<POINT> points;
    if (!CollectPts(points))
        return {x, y};
    ApplyDirection(points);
    m_found = 1;
    return points.front();
}

POINT CSbvSnapMgrMultiPt::PathPointToWnd(int index, int* type) const
{
    float x = 0;
    float y = 0;
    m_hit->GetPoint(index, &x, &y, type);
    return PageToWnd(x, y);
}

// A point's type tells how it is reached from the one before, so point 0 cannot end a line. An
// index that GetPoint refuses counts as no line as well.
bool CSbvSnapMgrMultiPt::EndsLine(int index) const
{
    int type = 0;
    return index > 0 && m_hit->GetPoint(index, nullptr, nullptr, &type) && IsLineTo(type);
}

void CSbvSnapMgrMultiPt::ApplyDirection(std::vector<POINT>& points)
{
    // The host's flag is read anew each time and replaces whatever SetReversed stored.
    m_reversed = m_host.GetMultiPtSnapRev() ? 1 : 0;
    if (m_reversed)
        ReverseSnapPts(points);
}

bool CSbvSnapMgrMultiPt::TakeCandidates()
{
    if (!CollectPts(m_cands))
        return false;
    ApplyDirection(m_cands);
    return true;
}

void CSbvSnapMgrMultiPt::DrawTaken(QPainter& painter, const RDoxViewMap& view)
{
    std::vector<POINT> shown(m_cands.size());
    std::transform(m_cands.begin(), m_cands.end(), shown.begin(), [&](POINT p) { return ToView(p, view); });
    // The filled marker is the first point, the one Snap moves the cursor to.
    for (size_t i = 0; i < shown.size(); ++i)
        DrawMarker(painter, shown[i].x, shown[i].y, i == 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(ToQColor(m_host.GetTrackPenColor()));
    pen.setWidth(std::max(1, m_host.GetTrackPenWidth()));
    painter.setPen(pen);
    for (size_t i = 1; i < shown.size(); ++i)
        painter.drawLine(shown[i - 1].x, shown[i - 1].y, shown[i].x, shown[i].y);
    painter.restore();
}

// The candidates are kept in window pixels of the tool's view and converted back here. Without a
// view the list comes back empty.
void CSbvSnapMgrMultiPt::GetCandidatesDwg(std::vector<POINT>& points) const
{
    points.clear();
    if (!m_view)
        return;
    for (const POINT& p : m_cands)
        points.push_back(m_view->WndToDwg(p));
}

void CSbvSnapMgrMultiPt::SetReversed(bool flag)
{
    // Reversing twice would restore the old order, so a call with the current direction must do
    // nothing.
    if (int(flag) == m_reversed)
        return;
    m_reversed = flag ? 1 : 0;
    ReverseSnapPts(m_cands);
}

CSbvSnapMgrLineSeg::CSbvSnapMgrLineSeg(RSnapHost& host) : CSbvSnapMgrMultiPt(SnapLineSeg, host) {}

// Picks the line that starts at the hit point, or failing that the one that ends there. In a path
// of a move and two lines, index 1 gives points 1 and 2.
bool CSbvSnapMgrLineSeg::CollectPts(std::vector<POINT>& points) const
{
    points.clear();
    const int count = m_hit->pointCount;
    const int i = m_hit->index;
    if (count < 2 || i < 0 || i >= count)
        return false;
    int first = 0;
    // The last point has no successor to look at, so only the line ending there is possible.
    if (i == count - 1) {
        if (!EndsLine(i))
            return false;
        first = i - 1;
    } else if (EndsLine(i + 1)) {
        first = i;
    } else if (i > 0 && EndsLine(i)) {
        first = i - 1;
    } else {
        return false;
    }
    points.push_back(PathPointToWnd(first, nullptr));
    points.push_back(PathPointToWnd(first + 1, nullptr));
    return true;
}

CSbvSnapMgrPolyline::CSbvSnapMgrPolyline(RSnapHost& host) : CSbvSnapMgrMultiPt(SnapPolyline, host) {}

// Widens the hit in both directions while the points are joined by lines. For move, line, line,
// move, line and index 1 it goes back to 0 and on to 2, and the second move stops it there.
bool CSbvSnapMgrPolyline::CollectPts(std::vector<POINT>& points) const
{
    points.clear();
    const int count = m_hit->pointCount;
    if (count < 2 || m_hit->index < 0 || m_hit->index >= count)
        return false;
    int first = m_hit->index;
    while (first > 0 && EndsLine(first))
        --first;
    int last = m_hit->index;
    while (last + 1 < count && EndsLine(last + 1))
        ++last;
    // Neither neighbour is joined to the hit point by a line, as between two curves.
    if (first >= last)
        return false;
    for (int i = first; i <= last; ++i)
        points.push_back(PathPointToWnd(i, nullptr));
    return true;
}

// A mode without a manager, SnapNone among them, gives null, which SnapModeOfMgr reads back as
// SnapNone.
std::unique_ptr<CSbvSnapMgr> CreateSnapMgr(int mode, RSnapHost& host)
{
    switch (mode) {
    case SnapPolar: return std::make_unique<CSbvSnapMgrPolar>(host);
    case SnapPtLine: return std::make_unique<CSbvSnapMgrPtLine>(host);
    case SnapLineSeg: return std::make_unique<CSbvSnapMgrLineSeg>(host);
    case SnapPolyline: return std::make_unique<CSbvSnapMgrPolyline>(host);
    default: return nullptr;
    }
}

int SnapModeOfMgr(const CSbvSnapMgr* manager, const RSnapHost& host, bool& tracks)
{
    if (!manager) {
        tracks = host.GetRBand();
        return SnapNone;
    }
    tracks = manager->IsActive();
    return manager->GetMode();
}

int SnapModeOfEditor(int effectiveMode, const RSnapHost& host, bool& tracks)
{
    // The two multi-point modes track even with the rubber band off.
    tracks = effectiveMode == SnapLineSeg || effectiveMode == SnapPolyline || host.GetRBand();
    return effectiveMode;
}

int SnapModeForCmd(int commandId)
{
    switch (commandId) {
    case RDoxEdCmd::SnapLineSeg: return SnapLineSeg;
    case RDoxEdCmd::SnapPolyline: return SnapPolyline;
    case RDoxEdCmd::SnapPtLine: return SnapPtLine;
    default: return SnapPolar;
    }
}

void ReverseSnapPts(std::vector<POINT>& points)
{
    std::reverse(points.begin(), points.end());
}

// The flag comes before the name, and ParseSnapState reads them in that order. An unknown mode
// gives an empty text.
QString FormatSnapState(bool on, int mode)
{
    QString text;
    if (const RKwdEntry* entry = FindKwdById(kSnapModes, mode)) {
        AppendListFlag(text, on);
        AppendListStr(text, QString::fromUtf8(entry->name));
    }
    return text;
}

bool ParseSnapState(const QString& text, int& mode)
{
    qsizetype pos = 0;
    const bool on = ReadListFlag(text, pos);
    // An unknown name gives SnapNone, but the flag read before it is still returned.
    const RKwdEntry* entry = FindKwdByName(kSnapModes, ReadListStr(text, pos));
    mode = entry ? entry->id : SnapNone;
    return on;
}

bool ReadSnapState(const QString& dwgId, int& mode)
{
    mode = SnapPolar;
    QString text;
    if (!dwgId.isEmpty()) {
        if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen())
            db->GetProjPref(QString(), FormatPrefName(RProjPref::DwgX_Snap, dwgId), text, true);
    }
    // The drawing's own setting comes first. The application default is used when that left the
    // text empty, be it for want of an id, an open database or a stored value.
    if (text.isEmpty()) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->ReadStr(RPref::SnapDflt, text);
    }
    if (text.isEmpty())
        return false;
    int named = SnapNone;
    return ParseSnapState(text, named);
}

void WriteSnapState(const QString& dwgId, bool on, int mode)
{
    // The same text becomes the application default and, given an id and an open database, the
    // drawing's own setting. A drawing without its own setting thus starts from the state written
    // last.
    const QString text = FormatSnapState(on, mode);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::SnapDflt, text);
    if (dwgId.isEmpty())
        return;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && db->IsOpen())
        db->SetProjPref(QString(), FormatPrefName(RProjPref::DwgX_Snap, dwgId), text, true);
}
