// Annotation kinds: construction with their capabilities, defaults from the settings, points
// and point lists, scales and length texts, bounds in a view and hit tests.
#include "model/doxels/SbvDoxAno.h"

#include "foundation/CNum.h"
#include "foundation/FeetInch.h"
#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ServiceSlot.h"
#include "foundation/Scale.h"
#include "foundation/ScreenFns.h"
#include "foundation/Units.h"
#include "foundation/Font.h"
#include "model/doxels/DoxSettings.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <array>
#include <cmath>
#include <typeinfo>

namespace {

// Implements the annotation kinds in two families: those with a small fixed point array in m_ano,
// and those built on CSbvDoxAnoItem, which hold any number of point lists in m_lists. A
// constructor passes its kind code, capability flags and opacity level down to CSbvDoxAno, and the
// flags decide whether an arrow or a font exists at all. Changes to points end in RecalcBounds or
// Edited, which tell the drawing. Stored bounds cover the points alone; GetBoundRect adds what
// depends on the view, such as text, icons and arrowheads. Hit tests try vertices first, then
// edges, then the inside.
const char* const kTypeNames[] = {"AnoText", "AnoLine",   "AnoRect",   "AnoOval", "AnoHLnk", "AnoScrb",
                                  "AnoCloud", "AnoHiLt", "AnoPSRect", "AnoPSPoly", "AnoDim", "AnoPoly"};
// Indexed by the kind code in step with kTypeNames, so both tables have to change together: entry
// 3 pairs "AnoOval" with the oval shape.
const int kShapes[] = {DoxShapeRect, DoxShapePolygon, DoxShapeRect,    DoxShapeOval,    DoxShapeRect,    DoxShapePolygon,
                       DoxShapePolygon, DoxShapePolygon, DoxShapeRect, DoxShapePolygon, DoxShapePolygon, DoxShapePolygon};

// The opacity of a level as the user set it; the factory table until the program installs it.
struct RDoxAnoServices {
    RSlot<int(int level)> opacity{"RDoxAnoServices.opacity"};
};

// Kept in a service table rather than a plain global; it tests false until a source is installed,
// and OpacityAlpha checks for that.
RSlot<int(int level)>& OpacitySource() { return RSlotTableOf<RDoxAnoServices>::Get().opacity; }

void Grow(RECT& rect, int by)
{
    rect.left -= by;
    rect.top -= by;
    rect.right += by;
    rect.bottom += by;
}

// Left and top belong to the rectangle, right and bottom do not: with 0 to 10 across, x = 9 is in
// and x = 10 is out.
bool Contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

double Sq(double v) { return v * v; }

// Halves go up for either sign: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) { return int(std::floor(v + 0.5)); }

// Whether the nearest corner lies within the tolerance, with its distance.
bool HitCorner(const RECT& rect, POINT p, double tolerance, double& distance)
{
    // A negative value marks that no corner has been measured yet. Distances stay squared until
    // the end, which leaves a single root to take.
    double best = -1;
    for (const POINT& q : RectCorners(rect)) {
        const double d = DistSquared(p, q);
        if (best < 0 || d < best)
            best = d;
    }
    // Written on a miss as well, so callers may use the distance only when the result is true.
    distance = std::sqrt(best);
    return best <= Sq(tolerance);
}

// The nearest vertex within the tolerance, else the nearest side of the closed ring; 0 none.
int HitCorners(const RECT& rect, int x, int y, double tolerance, double& distance)
{
    const std::array<POINT, 4> c = RectCorners(rect);
    const POINT p{x, y};
    // Corners go first because a point near a corner is also near two sides, and a vertex hit has
    // to win over an edge hit.
    if (HitCorner(rect, p, tolerance, distance))
        return DoxHitVertex;
    double best = -1;
    for (size_t i = 0; i < 4; ++i) {
        // The modulo closes the ring: side 3 runs from corner 3 back to corner 0. The result is
        // handled as a squared distance, like that of DistSquared.
        const double d = DistPtToSeg(p, c[i], c[(i + 1) % 4]);
        if (best < 0 || d < best)
            best = d;
    }
    if (best <= Sq(tolerance)) {
        distance = std::sqrt(best);
        return DoxHitEdge;
    }
    return DoxHitNone;
}

// Multiplied as doubles, since a box of 100000 by 100000 has an area that does not fit into 32
// bits.
double Area(const RECT& r) { return double(r.right - r.left) * double(r.bottom - r.top); }

// The text box of a font's rotation at the origin.
RECT TextRect(const CRFont* font, int x, int y, int width, int height)
{
    // Without a font there is no rotation to apply, and the box simply extends right and down from
    // the point.
    return font ? font->GetTextRect(x, y, width, height) : RECT{x, y, x + width, y + height};
}

}  // namespace

// The base and two-point kinds.

CSbvDoxAno::CSbvDoxAno(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel) : CSbvDox(dwg)
{
    m_ano.KindCode = kindCode;
    m_ano.Caps = caps;
    // The alpha is fixed at construction; an opacity source installed later does not change
    // annotations that already exist.
    m_ano.Trans = OpacityAlpha(opacityLevel);
    // Whether the arrow and the font exist follows from the capability flags, and LoadDefaultProps
    // reads their settings only where they do.
    if (caps & CapArrow)
        m_arrow.emplace();
    if (caps & CapFont)
        m_font = std::make_unique<CRFont>(QStringLiteral("Arial"), 9.0, false, false, false);
}

CSbvDoxAno::~CSbvDoxAno() = default;

void CSbvDoxAno::SetOpacitySource(std::function<int(int level)> source) { OpacitySource() = std::move(source); }

int CSbvDoxAno::OpacityAlpha(int level)
{
    // An installed source answers for every level, including those outside the factory table.
    if (OpacitySource())
        return OpacitySource()(level);
    static const int factory[] = {255, 128, 204, 204, 191};
    // Levels 0 to 4 pick from the table, so level 1 gives 128. A negative level carries the alpha
    // itself: -100 gives 100, and -300 is capped at 255.
    return level >= 0 && level <= 4 ? factory[level] : std::min(-level, 255);
}

QString CSbvDoxAno::GetTypeName() const { return QString::fromLatin1(kTypeNames[m_ano.KindCode]); }

QString CSbvDoxAno::GetKindName(bool capital) const
{
    return capital ? QStringLiteral("Annotation") : QStringLiteral("annotation");
}

int CSbvDoxAno::GetShape() const { return kShapes[m_ano.KindCode]; }

bool CSbvDoxAno::HasBody() const { return true; }

bool CSbvDoxAno::CanEditPts() const { return true; }

int CSbvDoxAno::GetMaxPoints() const { return 2; }

int CSbvDoxAno::GetPointCount() const { return m_ano.PtCount; }

int CSbvDoxAno::AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool) const
{
    // One item is appended even when there are no points yet, and the selectedOnly argument makes
    // no difference here.
    auto item = std::make_unique<CRAnoItem>();
    item->Kind = GetShape();
    for (int i = 0; i < m_ano.PtCount; ++i)
        item->AddPt(m_ano.Pts[i]);
    items.push_back(std::move(item));
    return 1;
}

void CSbvDoxAno::Recalc(int level)
{
    if (level != 0)
        RecalcBounds();
}

// Resetting the count is enough, because the point loops and checks here stop at PtCount and the
// old coordinates are no longer reached.
void CSbvDoxAno::ClearBody() { m_ano.PtCount = 0; }

bool CSbvDoxAno::CloneInto(CSbvDox& target) const
{
    // The exact type has to match, not just the base: CopyKindFrom casts without a check and
    // depends on this test.
    if (typeid(target) != typeid(*this))
        return false;
    auto& ano = static_cast<CSbvDoxAno&>(target);
    if (&ano == this)
        return true;
    // Identity, drawing and row version come over first, then the shared annotation data, then
    // whatever the kind adds through CopyKindFrom.
    ano.AssignBase(*this);
    ano.m_ano = m_ano;
    ano.m_arrow = m_arrow;
    // The font is owned by one annotation alone, so it is duplicated; a target font is dropped
    // when the source has none.
    if (m_font)
        ano.m_font = std::make_unique<CRFont>(*m_font);
    else
        ano.m_font.reset();
    ano.CopyKindFrom(*this);
    return true;
}

void CSbvDoxAno::CopyKindFrom(const CSbvDoxAno&) {}

bool CSbvDoxAno::SameKindAs(const CSbvDoxAno&) const { return true; }

bool CSbvDoxAno::IsSameAs(const CSbvDoxAno& other) const
{
    const bool sameFont = (!m_font && !other.m_font) || (m_font && other.m_font && m_font->Equal(*other.m_font));
    // The type test stands before SameKindAs so that the casts in its overrides are valid. Because
    // m_vals takes part, two annotations alike in looks but with different IDs or GUIDs are not
    // the same; flags and row version do not count.
    return typeid(*this) == typeid(other) && m_vals == other.m_vals && m_ano == other.m_ano &&
           m_arrow == other.m_arrow && sameFont && SameKindAs(other);
}

void CSbvDoxAno::SetDesc(const QString& text) { CSbvDox::SetDesc(text); }

// Complete means exactly the number of points the kind can take, which is two unless GetMaxPoints
// is overridden.
bool CSbvDoxAno::IsComplete() const { return m_ano.PtCount == GetMaxPoints(); }

bool CSbvDoxAno::IsEmpty() const { return m_ano.PtCount == 0; }

QString CSbvDoxAno::GetLayerID() const { return m_ano.LayerID; }

void CSbvDoxAno::SetLayerID(const QString& id) { m_ano.LayerID = id; }

void CSbvDoxAno::Update() { RecalcBounds(); }

bool CSbvDoxAno::GetPoint(int number, POINT& point) const
{
    // A number out of range leaves the caller's point untouched.
    if (number < 0 || number >= m_ano.PtCount)
        return false;
    point = m_ano.Pts[number];
    return true;
}

void CSbvDoxAno::SetPoint(int number, int x, int y)
{
    if (number < 0 || number >= m_ano.PtCount)
        return;
    m_ano.Pts[number] = {x, y};
    RecalcBounds();
}

void CSbvDoxAno::Offset(int dx, int dy)
{
    for (int i = 0; i < m_ano.PtCount; ++i) {
        m_ano.Pts[i].x += dx;
        m_ano.Pts[i].y += dy;
    }
    RecalcBounds();
}

void CSbvDoxAno::Transform(const CRXlateList& list)
{
    for (int i = 0; i < m_ano.PtCount; ++i)
        m_ano.Pts[i] = ApplyXlateActs(list, m_ano.Pts[i].x, m_ano.Pts[i].y);
    RecalcBounds();
}

void CSbvDoxAno::SetTextColor(COLORREF color)
{
    m_ano.TextColor = color;
    Edited();
}

void CSbvDoxAno::AddPoint(int x, int y, bool)
{
    // Points past the kind's maximum are dropped without a message; this also keeps the index
    // inside the fixed array.
    if (m_ano.PtCount >= GetMaxPoints())
        return;
    m_ano.Pts[m_ano.PtCount++] = {x, y};
    RecalcBounds();
}

void CSbvDoxAno::RemoveLastPoint()
{
    if (m_ano.PtCount == 0)
        return;
    --m_ano.PtCount;
    RecalcBounds();
}

void CSbvDoxAno::RecalcBounds()
{
    // Only the points in use are covered. The Edited call that follows is how the point setters
    // above reach the drawing, so an override has to keep it.
    BoundsOfPoints(m_vals.Bounds, {m_ano.Pts, size_t(m_ano.PtCount)});
    Edited();
}

void CSbvDoxAno::SetArrow(const CRArrow* arrow)
{
    if (arrow)
        m_arrow = *arrow;
    else
        m_arrow.reset();
    // The stored bounds stay as they are, because arrowheads are added only in GetBoundRect.
    Edited();
}

void CSbvDoxAno::SetFont(const CRFont* font)
{
    if (font)
        m_font = std::make_unique<CRFont>(*font);
    else
        m_font.reset();
    // The font is copied, so the caller keeps its own. Bounds are recalculated because a text
    // annotation measures itself with the font.
    RecalcBounds();
}

void CSbvDoxAno::LoadDefaultProps()
{
    CSbvPrefs* prefs = GetAppPrefs();
    // Without preferences the values from construction remain.
    if (!prefs)
        return;
    const QString type = GetTypeName();
    // Builds the setting name of this kind, for instance the one for "AnoLine", which is tried
    // before the name shared by all annotations.
    auto name = [&type](QLatin1String pattern) { return FormatPrefName(pattern, type); };
    prefs->ReadStr(RPref::Ano_Layer, m_ano.LayerID);
    // The kind's own thickness is preferred and the shared one is read only when it is missing;
    // font and font scaling follow the same order.
    if (!prefs->ReadInt(name(RPref::X_LnThk), m_ano.LineThk))
        prefs->ReadInt(RPref::Ano_LnThk, m_ano.LineThk);
    if (m_font && !prefs->ReadFont(name(RPref::X_Font), *m_font))
        prefs->ReadFont(RPref::Ano_Font, *m_font);
    if (!prefs->ReadBool(name(RPref::X_FontSz), m_ano.ScaleFont))
        prefs->ReadBool(RPref::Ano_FontSz, m_ano.ScaleFont);
    auto readColor = [&](QLatin1String own, QLatin1String shared, COLORREF& color) {
        DWORD value = color;
        // The shared colour is looked up only if the kind has none of its own, and with neither
        // present the colour stays unchanged.
        if (prefs->ReadHex(name(own), value) || prefs->ReadHex(shared, value))
            color = value;
    };
    readColor(RPref::X_BkColor, RPref::Ano_BkColor, m_ano.BkColor);
    readColor(RPref::X_Color, RPref::Ano_Color, m_ano.LineColor);
    readColor(RPref::X_TxtColor, RPref::Ano_TxtColor, m_ano.TextColor);
    QString arrow;
    // Arrow and opacity have no shared setting to fall back on. The arrow is read whole, and its
    // heads may be switched off afterwards, so size and style still come from the settings.
    if (m_arrow && prefs->ReadStr(name(RPref::X_Arrow), arrow)) {
        qsizetype pos = 0;
        m_arrow->ReadFromList(arrow, pos);
        // Only dimensions start out with arrowheads.
        if (m_ano.KindCode != KindDim) {
            m_arrow->AtStart = 0;
            m_arrow->AtEnd = 0;
        }
    }
    prefs->ReadInt(name(RPref::X_Trans), m_ano.Trans);
}

const CRScale* CSbvDoxAno::GetScaleOf(const RECT& bounds) const
{
    // Needs both a drawing and at least one point; callers have to cope with null. The pointer
    // refers to the drawing's own data.
    if (!m_dwg || GetPointCount() == 0)
        return nullptr;
    for (const auto& det : m_dwg->GetDetScales()) {
        // Detail scales of other pages, and those without a description, take no part.
        if (det->Page != m_vals.Page || det->Desc.isEmpty())
            continue;
        // The first region that gives 0 or 2 decides. A 0 yields that region's scale, while a 2
        // yields no scale at all, not even the page's; other results go on to the next region, and
        // the page scale is the last resort.
        switch (RectRelation(det->Rect, bounds)) {
        case 0: return &det->Scale;
        case 2: return nullptr;
        default: break;
        }
    }
    return m_dwg->GetPageScale();
}

const CRScale* CSbvDoxAno::GetScale() const { return GetScaleOf(m_vals.Bounds); }

RECT CSbvDoxAno::GetBoundRect(const RDoxViewMap*, int) const { return m_vals.Bounds; }

double CSbvDoxAno::HitRect(const RECT& rect, int x, int y, double tolerance, int& hit)
{
    double d = 0.0;
    // Takes a rectangle with its sides in order. For 0, 0, 100, 50 and a tolerance of 3, the point
    // 50, 25 is too far from corners and sides, so it is an inside hit and the result is the area,
    // 5000, not a distance.
    hit = HitCorners(rect, x, y, tolerance, d);
    if (hit != DoxHitNone)
        return d;
    if (Contains(rect, x, y)) {
        hit = DoxHitInside;
        return Area(rect);
    }
    return 0.0;
}

double CSbvDoxAno::HitTest(int x, int y, double tolerance, const RDoxViewMap*, int& hit, int) const
{
    // A kind that does not override this cannot be hit.
    hit = DoxHitNone;
    return 0.0;
}

CSbvDoxAnoText::CSbvDoxAnoText(RDoxDwg* dwg) : CSbvDoxAno(dwg, KindText, CapBkColor | CapFont, 3) {}

void CSbvDoxAnoText::SetDesc(const QString& text)
{
    CSbvDoxAno::SetDesc(text);
    // The text's size is part of what is measured, so new text needs new measurements.
    RecalcBounds();
}

void CSbvDoxAnoText::RecalcBounds()
{
    CSbvDoxAno::RecalcBounds();
    // Measuring needs exactly one anchor point, some text and a running GUI application, since
    // Qt's font metrics depend on it. Otherwise only the bounds of the points are set.
    if (m_ano.PtCount != 1 || m_vals.Desc.isEmpty() || !qGuiApp)
        return;
    int dpiX = 96, dpiY = 96;
    GetScreenDpi(&dpiX, &dpiY);
    QFont qfont;
    if (m_font) {
        // If the font yields no QFont, the application's default font is measured.
        if (const QFont* made = m_font->GetCFont(dpiY))
            qfont = *made;
    }
    const QFontMetrics metrics(qfont);
    int width = 0, height = 0;
    // Splitting at the carriage return and dropping a leading line feed handles both line endings:
    // "A\r\nB" gives "A" and "B". A line feed on its own does not start a new line here.
    for (const QString& line : m_vals.Desc.split(QLatin1Char('\r'))) {
        const QString text = line.startsWith(QLatin1Char('\n')) ? line.mid(1) : line;
        width = std::max(width, metrics.horizontalAdvance(text));
        height += metrics.height();
    }
    // Kept in inches so the size can be turned into any resolution later: 48 pixels at 96 dpi are
    // stored as 0.5.
    TextHeight = double(height) / dpiY;
    TextWidth = double(width) / dpiX;
}

RECT CSbvDoxAnoText::GetBoundRect(const RDoxViewMap* view, int) const
{
    // Without a view there is no zoom or device to size the text for, so just the bounds of the
    // anchor point are returned.
    if (!view || m_ano.PtCount != 1 || m_vals.Desc.isEmpty())
        return m_vals.Bounds;
    int w = 0, h = 0;
    // Scaled text is sized on the drawing and follows the zoom: 0.5 inch at 400 dpi is 200 drawing
    // pixels, converted to the window. Unscaled text keeps its size on the device, 48 pixels at 96
    // dpi whatever the zoom.
    if (m_ano.ScaleFont) {
        const int dpi = m_dwg ? m_dwg->GetDpiX() : 400;
        w = view->ImgToWndDx(Round(TextWidth * dpi));
        h = view->ImgToWndDy(Round(TextHeight * dpi));
    } else {
        w = Round(TextWidth * view->GetDeviceDpiX());
        h = Round(TextHeight * view->GetDeviceDpiY());
    }
    const POINT at = view->DwgToWnd(m_ano.Pts[0]);
    // The box is laid out in window pixels, where the size is known, and mapped back, because
    // callers expect drawing pixels. For unscaled text the result therefore changes with the zoom.
    return view->WndToDwgRect(TextRect(m_font.get(), at.x, at.y, w, h));
}

double CSbvDoxAnoText::HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const
{
    // Tests the box as shown in the view, including a rotated font; without a view only the
    // anchor's bounds can be hit.
    return HitRect(GetBoundRect(view, flags), x, y, tolerance, hit);
}

void CSbvDoxAnoText::CopyKindFrom(const CSbvDoxAno& other)
{
    const auto& text = static_cast<const CSbvDoxAnoText&>(other);
    // Copied rather than measured again, since CloneInto does not call RecalcBounds.
    TextHeight = text.TextHeight;
    TextWidth = text.TextWidth;
}

// The measured size follows from text and font, which IsSameAs has already compared, so it is not
// counted as a difference.
bool CSbvDoxAnoText::SameKindAs(const CSbvDoxAno&) const { return true; }

CSbvDoxAnoRect::CSbvDoxAnoRect(RDoxDwg* dwg) : CSbvDoxAno(dwg, KindRect, CapBkColor | CapLineThk, 1) {}

CSbvDoxAnoRect::CSbvDoxAnoRect(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel)
    : CSbvDoxAno(dwg, kindCode, caps, opacityLevel)
{
}

double CSbvDoxAnoRect::HitTest(int x, int y, double tolerance, const RDoxViewMap*, int& hit, int) const
{
    hit = DoxHitNone;
    if (m_ano.PtCount < 2)
        return 0.0;
    RECT r{m_ano.Pts[0].x, m_ano.Pts[0].y, m_ano.Pts[1].x, m_ano.Pts[1].y};
    // The two points may have been placed in either order, and Contains and Area need left before
    // right and top before bottom.
    NormalizeRect(r);
    return HitRect(r, x, y, tolerance, hit);
}

CSbvDoxAnoPSRect::CSbvDoxAnoPSRect(RDoxDwg* dwg)
    : CSbvDoxAnoRect(dwg, KindPSRect, CapBkColor | CapFont | CapLineThk | CapTextColor, 1)
{
}

CSbvDoxAnoOval::CSbvDoxAnoOval(RDoxDwg* dwg) : CSbvDoxAno(dwg, KindOval, CapBkColor | CapLineThk, 1) {}

double CSbvDoxAnoOval::HitTest(int x, int y, double tolerance, const RDoxViewMap*, int& hit, int) const
{
    hit = DoxHitNone;
    if (m_ano.PtCount < 2)
        return 0.0;
    RECT r{m_ano.Pts[0].x, m_ano.Pts[0].y, m_ano.Pts[1].x, m_ano.Pts[1].y};
    NormalizeRect(r);
    const POINT p{x, y};
    double corner = 0.0;
    // The vertices are the corners of the box around the oval, which lie off the curve itself.
    if (HitCorner(r, p, tolerance, corner)) {
        hit = DoxHitVertex;
        return corner;
    }
    // Only the edge test follows the curve; the inside test below uses the surrounding box and
    // returns that box's area.
    const double e = DistSquaredToEllipse(p, r);
    if (e < Sq(tolerance)) {
        hit = DoxHitEdge;
        return std::sqrt(e);
    }
    if (Contains(r, x, y)) {
        hit = DoxHitInside;
        return Area(r);
    }
    return 0.0;
}

CSbvDoxAnoHLnk::CSbvDoxAnoHLnk(RDoxDwg* dwg) : CSbvDoxAno(dwg, KindHLnk, CapBkColor, 1) {}

void CSbvDoxAnoHLnk::SetTarget(const QString& dwgId, const QString& view)
{
    DstDocID = dwgId;
    DstView = view;
}

// One point is enough for a link, but it also needs a target drawing; the view name may stay
// empty.
bool CSbvDoxAnoHLnk::IsComplete() const { return m_ano.PtCount == 1 && !DstDocID.isEmpty(); }

RECT CSbvDoxAnoHLnk::IconRect(const RDoxViewMap& view) const
{
    const POINT c = view.DwgToWnd(m_ano.Pts[0]);
    // An eighth of an inch each way, so the icon measures a quarter inch on the device at any
    // zoom: 96 dpi gives 12 pixels each way, 24 in all. The caller must make sure there is a
    // point.
    const int half = view.GetDeviceDpiY() / 8;
    return view.WndToDwgRect({c.x - half, c.y - half, c.x + half, c.y + half});
}

RECT CSbvDoxAnoHLnk::GetBoundRect(const RDoxViewMap* view, int) const
{
    return view && m_ano.PtCount >= 1 ? IconRect(*view) : m_vals.Bounds;
}

double CSbvDoxAnoHLnk::HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int) const
{
    hit = DoxHitNone;
    if (m_ano.PtCount < 1)
        return 0.0;
    // The icon is what the user sees and aims at; without a view only the bounds of the point are
    // known.
    const RECT icon = view ? IconRect(*view) : m_vals.Bounds;
    const POINT p{x, y};
    double corner = 0.0;
    if (HitCorner(icon, p, tolerance, corner)) {
        hit = DoxHitVertex;
        return corner;
    }
    const double d = DistSquaredToRect(p, m_vals.Bounds);
    if (d <= Sq(tolerance)) {
        hit = DoxHitEdge;
        return std::sqrt(d);
    }
    if (Contains(icon, x, y)) {
        hit = DoxHitInside;
        return Area(icon);
    }
    return 0.0;
}

void CSbvDoxAnoHLnk::CopyKindFrom(const CSbvDoxAno& other)
{
    const auto& link = static_cast<const CSbvDoxAnoHLnk&>(other);
    DstDocID = link.DstDocID;
    DstView = link.DstView;
}

bool CSbvDoxAnoHLnk::SameKindAs(const CSbvDoxAno& other) const
{
    const auto& link = static_cast<const CSbvDoxAnoHLnk&>(other);
    return DstDocID == link.DstDocID && DstView == link.DstView;
}

CSbvDoxAnoDim::CSbvDoxAnoDim(RDoxDwg* dwg)
    : CSbvDoxAno(dwg, KindDim, CapBkColor | CapFont | CapLineThk | CapArrow | CapTextColor, 2)
{
}

double CSbvDoxAnoDim::GetLength(int* uom) const
{
    // A length needs both ends and a usable scale. In every other case 0.0 is returned and uom is
    // not written.
    const CRScale* scale = m_ano.PtCount == 2 ? GetScale() : nullptr;
    if (!scale || scale->NotToScale || scale->Unset)
        return 0.0;
    if (uom)
        *uom = ScaleUnitToUomId(scale->ActUom);
    // The two axes are scaled separately, so a drawing with different horizontal and vertical
    // scales still measures correctly along a slope.
    return ::ScaledDist(m_ano.Pts[0], m_ano.Pts[1], scale->PerPixelX, scale->PerPixelY);
}

bool CSbvDoxAnoDim::GetDimText(QString& text) const
{
    int uom = -1;
    const double length = GetLength(&uom);
    // Zero stands for no length, so a dimension whose ends coincide gets no text either. Past this
    // point uom has been set.
    if (length == 0.0)
        return false;
    QString value;
    if (uom == UomFeet && LoadDoxSettings().XHairDim == 2) {
        value = FormatFeetInch(length, 16);
    } else {
        const RUomInfo* info = GetUomInfo(uom);
        // An unknown unit gives an empty abbreviation after the space instead of failing.
        value = QString::fromLatin1(RFormatFixed(length, 4, 2)) + QLatin1Char(' ') +
                QString::fromLatin1(info ? info->abbrev : "");
    }
    // The description goes in front of the value, separated by a space; without one the value
    // stands alone.
    text = m_vals.Desc.isEmpty() ? value : m_vals.Desc + QLatin1Char(' ') + value;
    return true;
}

RECT CSbvDoxAnoDim::GetBoundRect(const RDoxViewMap* view, int) const
{
    RECT out = m_vals.Bounds;
    if (!view)
        return out;
    const int size = view->GetPtSize();
    // Heads reach beyond the end points, so the bounds grow by the arrow size times the view's
    // point size on every side.
    if (m_arrow && m_arrow->HasHead())
        Grow(out, m_arrow->Size * size);
    QString text;
    if (m_ano.PtCount == 2 && qGuiApp && GetDimText(text)) {
        QFont qfont(QStringLiteral("Arial"));
        qfont.setPointSizeF(9.0);
        int rotation = 0;
        if (m_font) {
            // There are 72 points to an inch: 9 points are 0.125 inch, which is 50 pixels on a 400
            // dpi drawing with scaled text, or 12 pixels on a 96 dpi device without.
            const double inches = m_font->m_dPointSize / 72.0;
            const int dpi = m_dwg ? m_dwg->GetDpiX() : 400;
            const int px = m_ano.ScaleFont ? view->ImgToWndDy(Round(inches * dpi)) : Round(inches * view->GetDeviceDpiY());
            qfont = QFont(m_font->m_strFace);
            // Qt accepts only pixel sizes above zero, and a strongly reduced view can round the
            // size down to 0.
            qfont.setPixelSize(std::max(px, 1));
            qfont.setBold(m_font->m_bBold);
            qfont.setItalic(m_font->m_bItalic);
            qfont.setUnderline(m_font->m_bUnderline);
            rotation = m_font->m_nRotation;
        }
        const QSize extent = QFontMetrics(qfont).size(0, text);
        int w = extent.width(), h = extent.height();
        // A quarter turn swaps width and height; for other angles the extent is taken as if the
        // text were level.
        if (rotation == 90 || rotation == 270)
            std::swap(w, h);
        // Added in 64 bits, because the sum of two large coordinates can exceed the range of one.
        // The text is centred on this midpoint.
        const POINT mid = view->DwgToWnd({LONG((std::int64_t(m_ano.Pts[0].x) + m_ano.Pts[1].x) / 2),
                                          LONG((std::int64_t(m_ano.Pts[0].y) + m_ano.Pts[1].y) / 2)});
        // Halves are rounded up so that an odd size is still covered: a width of 51 gives 26
        // pixels to each side.
        ExtendRectByRect(out, view->WndToDwgRect({mid.x - (w + 1) / 2, mid.y - (h + 1) / 2, mid.x + (w + 1) / 2,
                                                  mid.y + (h + 1) / 2}));
        Grow(out, size);
    }
    return out;
}

double CSbvDoxAnoDim::HitTest(int x, int y, double tolerance, const RDoxViewMap*, int& hit, int) const
{
    hit = DoxHitNone;
    if (m_ano.PtCount < 2)
        return 0.0;
    const POINT p{x, y};
    const double a = DistSquared(p, m_ano.Pts[0]);
    const double b = DistSquared(p, m_ano.Pts[1]);
    // The nearer end decides. An end hit goes before the line hit below, as each end also lies on
    // the line; a dimension has no inside.
    const double v = std::min(a, b);
    if (v <= Sq(tolerance)) {
        hit = DoxHitVertex;
        return std::sqrt(v);
    }
    const double s = DistPtToSeg(p, m_ano.Pts[0], m_ano.Pts[1]);
    if (s <= Sq(tolerance)) {
        hit = DoxHitEdge;
        return std::sqrt(s);
    }
    return 0.0;
}

// The point-list kinds.

int CSbvDoxAnoItem::AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool) const
{
    for (const CRAnoItem& list : m_lists) {
        auto copy = std::make_unique<CRAnoItem>(list);
        // The copies are handed over as open or closed polygons whatever kind the list itself
        // carries, and the caller owns them.
        copy->Kind = 0;
        items.push_back(std::move(copy));
    }
    return int(m_lists.size());
}

void CSbvDoxAnoItem::ClearBody()
{
    // The base count is reset too, although the points of these kinds live in the lists.
    CSbvDoxAno::ClearBody();
    m_lists.clear();
}

// Looks at the last list alone: one just started and still without points makes the whole
// annotation incomplete.
bool CSbvDoxAnoItem::IsComplete() const { return !m_lists.empty() && m_lists.back().GetCount() > 0; }

bool CSbvDoxAnoItem::IsEmpty() const { return m_lists.empty(); }

// Turns an overall point number into a list and a place in it. With lists of 3 and 2 points,
// number 4 passes the first list, leaving 1, and is the second point of the second list; number 5
// finds nothing and returns -1, with index at -1.
int CSbvDoxAnoItem::FindListPoint(int number, int& index) const
{
    index = -1;
    if (number < 0)
        return -1;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const int n = m_lists[i].GetCount();
        if (number < n) {
            index = number;
            return int(i);
        }
        number -= n;
    }
    return -1;
}

bool CSbvDoxAnoItem::GetPoint(int number, POINT& point) const
{
    int k = 0;
    const int l = FindListPoint(number, k);
    if (l < 0)
        return false;
    point = m_lists[size_t(l)].Pts[size_t(k)];
    return true;
}

void CSbvDoxAnoItem::SetPoint(int number, int x, int y)
{
    int k = 0;
    const int l = FindListPoint(number, k);
    if (l < 0)
        return;
    // The point is changed through the list's own method, since RecalcBounds works from each
    // list's Bounds and not from the points.
    m_lists[size_t(l)].SetPt(k, {x, y});
    RecalcBounds();
}

void CSbvDoxAnoItem::Offset(int dx, int dy)
{
    for (CRAnoItem& list : m_lists)
        list.Offset(dx, dy);
    RecalcBounds();
}

void CSbvDoxAnoItem::Transform(const CRXlateList& list)
{
    for (CRAnoItem& item : m_lists)
        item.Transform(list);
    Edited();
}

void CSbvDoxAnoItem::AddPoint(int x, int y, bool newList)
{
    // The first point needs a list to go into even if the caller did not ask for a new one.
    if (newList || m_lists.empty())
        m_lists.emplace_back();
    m_lists.back().AddPt({x, y});
    // Growing the bounds by the new point avoids walking all lists for each point of a long
    // stroke.
    ExtendRectByPoint(m_vals.Bounds, {x, y});
    Edited();
}

void CSbvDoxAnoItem::RemoveLastPoint()
{
    if (m_lists.empty())
        return;
    m_lists.back().RemoveLastPt();
    // An emptied list is dropped, but the very first one stays, so the next point can go on in it.
    if (m_lists.back().GetCount() == 0 && m_lists.size() > 1)
        m_lists.pop_back();
}

int CSbvDoxAnoItem::GetPointCount() const
{
    int n = 0;
    for (const CRAnoItem& list : m_lists)
        n += list.GetCount();
    return n;
}

void CSbvDoxAnoItem::RecalcBounds()
{
    // With no lists the stored bounds stay as they are and the drawing is not told.
    if (m_lists.empty())
        return;
    RECT& b = m_vals.Bounds;
    // Starting from the empty bounds lets the first list with points set all four sides. Lists
    // without points are passed over and add nothing.
    b = kDoxEmptyBounds;
    for (const CRAnoItem& list : m_lists) {
        if (list.GetCount() == 0)
            continue;
        b.left = std::min(b.left, list.Bounds.left);
        b.top = std::min(b.top, list.Bounds.top);
        b.right = std::max(b.right, list.Bounds.right);
        b.bottom = std::max(b.bottom, list.Bounds.bottom);
    }
    Edited();
}

// By default there is no inside; kinds that enclose an area override this with FindInside.
bool CSbvDoxAnoItem::HitTestInside(int, int, double& area) const
{
    area = 1e9;
    return false;
}

bool CSbvDoxAnoItem::FindInside(int x, int y, double& area) const
{
    area = 1e9;
    bool found = false;
    for (const CRAnoItem& list : m_lists) {
        // Fewer than three points enclose nothing. The cheap test against the list's bounds comes
        // before the polygon test, which has to visit the points.
        if (list.GetCount() <= 2 || !Contains(list.Bounds, x, y) || !PointInPolygon(x, y, list.Pts))
            continue;
        // The sign is dropped because a polygon may run in either direction. Of nested outlines
        // the smallest around the point counts.
        const double a = double(std::llabs(PolygonArea(list.Pts)));
        if (!found || a < area) {
            area = a;
            found = true;
        }
    }
    return found;
}

std::vector<POINT> CSbvDoxAnoItem::GetFirstListPts() const
{
    return m_lists.empty() ? std::vector<POINT>() : m_lists.front().Pts;
}

double CSbvDoxAnoItem::HitTest(int x, int y, double tolerance, const RDoxViewMap*, int& hit, int) const
{
    hit = DoxHitNone;
    const POINT p{x, y};
    double best = 1e9 * 1e9;
    bool any = false;
    for (const CRAnoItem& list : m_lists) {
        for (const POINT& q : list.Pts) {
            const double d = DistSquared(p, q);
            if (!any || d < best) {
                best = d;
                any = true;
            }
        }
    }
    // The nearest vertex of all lists is settled before any segment is looked at, so a vertex
    // within the tolerance wins even when a segment is closer.
    if (any && best <= Sq(tolerance)) {
        hit = DoxHitVertex;
        return std::sqrt(best);
    }
    // Cleared so that the first segment replaces the vertex distance left in best.
    any = false;
    for (const CRAnoItem& list : m_lists) {
        // Segments join neighbours within one list. Lists are not linked to each other, nor is the
        // last point linked back to the first; a list with one point has no segment.
        for (size_t i = 1; i < list.Pts.size(); ++i) {
            const double d = DistPtToSeg(p, list.Pts[i - 1], list.Pts[i]);
            if (!any || d < best) {
                best = d;
                any = true;
            }
        }
    }
    if (any && best <= Sq(tolerance)) {
        hit = DoxHitEdge;
        return std::sqrt(best);
    }
    double area = 0.0;
    if (HitTestInside(x, y, area)) {
        hit = DoxHitInside;
        return area;
    }
    return 0.0;
}

// The cast holds because CloneInto has compared the exact types; the lists are copied with their
// points, so the two annotations share nothing.
void CSbvDoxAnoItem::CopyKindFrom(const CSbvDoxAno& other) { m_lists = static_cast<const CSbvDoxAnoItem&>(other).m_lists; }

bool CSbvDoxAnoItem::SameKindAs(const CSbvDoxAno& other) const
{
    return m_lists == static_cast<const CSbvDoxAnoItem&>(other).m_lists;
}

CSbvDoxAnoLine::CSbvDoxAnoLine(RDoxDwg* dwg) : CSbvDoxAnoItem(dwg, KindLine, CapLineThk | CapArrow, 2) {}

RECT CSbvDoxAnoLine::GetBoundRect(const RDoxViewMap* view, int) const
{
    RECT out = m_vals.Bounds;
    // Without a view the size of a point on the device is unknown, so the heads are left out.
    if (view && m_arrow && m_arrow->HasHead())
        Grow(out, m_arrow->Size * view->GetPtSize());
    return out;
}

bool CSbvDoxAnoLine::GetLengthText(QString& text) const
{
    // A length is given for a single list only, since several separate lines have no common one.
    if (!m_dwg || m_lists.size() != 1 || m_lists.front().GetCount() < 1)
        return false;
    const CRScale* scale = GetScaleOf(m_vals.Bounds);
    if (!scale || scale->NotToScale || scale->Unset)
        return false;
    double length = 0.0;
    const auto& pts = m_lists.front().Pts;
    // Adds up the segments, so a bent line reports the way along it and not the distance between
    // its ends. One point alone gives length 0 and still a text.
    for (size_t i = 1; i < pts.size(); ++i)
        length += ::ScaledDist(pts[i - 1], pts[i], scale->PerPixelX, scale->PerPixelY);
    const RUomInfo* info = GetUomInfo(ScaleUnitToUomId(scale->ActUom));
    text = QString::fromLatin1(RFormatFixed(length, 4, 2)) + QLatin1Char(' ') + QString::fromLatin1(info ? info->abbrev : "");
    return true;
}

QString CSbvDoxAnoLine::GetTipText(const RDoxViewMap* view, const POINT* point, int flags) const
{
    QString tip = CSbvDoxAnoItem::GetTipText(view, point, flags);
    QString length;
    // The length goes on its own line below the description, or stands alone when there is none;
    // without a usable scale the tip is left as it was.
    if (GetLengthText(length))
        tip += (tip.isEmpty() ? QStringLiteral("Length=") : QStringLiteral("\r\nLength=")) + length;
    return tip;
}

CSbvDoxAnoScrb::CSbvDoxAnoScrb(RDoxDwg* dwg) : CSbvDoxAnoItem(dwg, KindScrb, CapLineThk, 2) {}

// Lets a derived kind such as CSbvDoxAnoHiLt keep this behaviour under its own kind code,
// capabilities and opacity.
CSbvDoxAnoScrb::CSbvDoxAnoScrb(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel)
    : CSbvDoxAnoItem(dwg, kindCode, caps, opacityLevel)
{
}

CSbvDoxAnoHiLt::CSbvDoxAnoHiLt(RDoxDwg* dwg) : CSbvDoxAnoScrb(dwg, KindHiLt, CapLineThk, 2) {}

CSbvDoxAnoCloud::CSbvDoxAnoCloud(RDoxDwg* dwg) : CSbvDoxAnoItem(dwg, KindCloud, CapLineThk, 2) {}

RECT CSbvDoxAnoCloud::GetBoundRect(const RDoxViewMap* view, int) const
{
    RECT out = m_vals.Bounds;
    if (view)
        Grow(out, Round((m_dwg ? m_dwg->GetDpiX() : 400) / 4.0));
    return out;
}

// Makes the area within the outline clickable, which the base refuses; CSbvDoxAnoPSPoly does the
// same.
bool CSbvDoxAnoCloud::HitTestInside(int x, int y, double& area) const { return FindInside(x, y, area); }

CSbvDoxAnoPoly::CSbvDoxAnoPoly(RDoxDwg* dwg) : CSbvDoxAnoItem(dwg, KindPoly, CapBkColor | CapFont | CapLineThk, 1) {}

CSbvDoxAnoPoly::CSbvDoxAnoPoly(RDoxDwg* dwg, int kindCode, int caps, int opacityLevel)
    : CSbvDoxAnoItem(dwg, kindCode, caps, opacityLevel)
{
}

CSbvDoxAnoPSPoly::CSbvDoxAnoPSPoly(RDoxDwg* dwg)
    : CSbvDoxAnoPoly(dwg, KindPSPoly, CapBkColor | CapFont | CapLineThk | CapTextColor, 1)
{
}

bool CSbvDoxAnoPSPoly::HitTestInside(int x, int y, double& area) const { return FindInside(x, y, area); }
