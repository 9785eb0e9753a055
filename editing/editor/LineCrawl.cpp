// The line crawl and its undo action.
#include "editing/editor/LineCrawl.h"

#include "drawing/imaging/WaitCursor.h"
#include "model/drawing/SorbelDwg.h"
#include "editing/editor/DlgHintCrawl.h"
#include "editing/editor/DoxEdHooks.h"
#include "editing/editor/DoxEdHost.h"
#include "editing/editor/SbvDoxEd.h"
#include "drawing/window/DwgWndHooks.h"
#include "foundation/Geometry.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDiag = 0.7071068;
constexpr RCrawlDir kDirs[8] = {{0, -1}, {kDiag, -kDiag}, {1, 0}, {kDiag, kDiag},
                                {0, 1},  {-kDiag, kDiag}, {-1, 0}, {-kDiag, -kDiag}};
constexpr POINT kSteps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Rounded to the nearest pixel, halves up, the same way on both sides of zero.
int Round(double v) { return int(std::floor(v + 0.5)); }

POINT Along(POINT p, RCrawlDir v, double k) { return {p.x + Round(v.x * k), p.y + Round(v.y * k)}; }

RCrawlDir UnitFrom(POINT from, POINT to)
{
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double len = std::hypot(dx, dy);
    return len > 0 ? RCrawlDir{dx / len, dy / len} : RCrawlDir{};
}

RCrawlDir Perp(RCrawlDir d) { return {-d.y, d.x}; }

qint64 Dist2(POINT a, POINT b)
{
    const qint64 dx = qint64(a.x) - b.x;
    const qint64 dy = qint64(a.y) - b.y;
    return dx * dx + dy * dy;
}

int Manhattan(POINT a, POINT b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

POINT Plus(POINT a, POINT b) { return {a.x + b.x, a.y + b.y}; }
POINT Minus(POINT a, POINT b) { return {a.x - b.x, a.y - b.y}; }

// Rounded down to a multiple of 16, also below zero.
LONG Down16(LONG v) { return LONG(std::floor(double(v) / 16.0) * 16.0); }

int ReadIntPref(const QString& name, int value)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(name, value);
    return value;
}

// A percentage setting as a fraction; the default when it is not set.
double ReadPercent(const QString& name, double def)
{
    int percent = 0;
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs && prefs->ReadInt(name, percent) ? percent / 100.0 : def;
}

void SetDlgBit(bool set)
{
    if (const auto& hook = GetDwgWndHooks().setDlgOpen)
        hook(set, RDlgMaskBits::LineCrawl);
}

}  // namespace

int CSbvLineCrawl::DirCode(RCrawlDir v)
{
    static const double c1 = std::cos(0.3927);
    static const double c2 = std::cos(1.1781);
    if (v.x >= c1)
        return 2;
    if (v.x >= c2)
        return v.y > 0 ? 3 : 1;
    if (v.x >= -c2)
        return v.y > 0 ? 4 : 0;
    if (v.x >= -c1)
        return v.y > 0 ? 5 : 7;
    return 6;
}

CSbvLineCrawl::CSbvLineCrawl(CSbvDoxEd& editor, bool closed) : m_editor(editor)
{
    m_tolerance = editor.GetPickTol();
    const CSbvDoxTko* tko = Tko();
    m_startCount = tko ? tko->GetPtCount() : 0;
    m_closed = closed ? 1 : 0;
    m_accuracy = ReadIntPref(RPref::Crawl_Accuracy, 6);
    m_awayFactor = 1.0 + ReadPercent(RPref::Crawl_PcntEnd, 0.5);
    m_rectExp = ReadPercent(RPref::Crawl_RectExp, 0.5);
    m_smooth = ReadIntPref(RPref::Crawl_Smooth, 0);
    m_warnFactor = ReadPercent(RPref::Crawl_WarnPcnt, 1.5);
    m_grayThreshold = ReadIntPref(RPref::GrayCvt_Crawl, 128);
    SetDlgBit(true);
}

CSbvLineCrawl::~CSbvLineCrawl()
{
    // Its buttons post their commands, so it is never deleted from its own handler.
    delete m_hint.data();
    EndWait();
    SetDlgBit(false);
}

CSbvDoxTko* CSbvLineCrawl::Tko() const { return m_editor.GetEditTko(); }

CDlgHintCrawl* CSbvLineCrawl::GetHint() const { return m_hint.data(); }

void CSbvLineCrawl::StartWait()
{
    if (!m_wait)
        m_wait = std::make_unique<CRWaitCursor>();
}

void CSbvLineCrawl::EndWait() { m_wait.reset(); }

// Set-up.

void CSbvLineCrawl::ComputeArea()
{
    RECT r = EmptyBounds();
    ExtendRectByPoint(r, m_pt1);
    ExtendRectByPoint(r, m_pt2);
    ExtendRectByPoint(r, m_pt3);
    if (m_closed)
        ExtendRectByPoint(r, m_pt0);
    // Square about its centre.
    const LONG w = r.right - r.left;
    const LONG h = r.bottom - r.top;
    if (h < w) {
        r.top -= (w - h) >> 1;
        r.bottom = r.top + w;
    } else {
        r.left -= (h - w) >> 1;
        r.right = r.left + h;
    }
    const LONG gx = Round(double(r.right - r.left) * m_rectExp);
    const LONG gy = Round(double(r.bottom - r.top) * m_rectExp);
    r = {Down16(r.left - gx), Down16(r.top - gy), Down16(r.right + gx) + 16, Down16(r.bottom + gy) + 16};
    if (const CSorbelDwg* dwg = m_editor.GetDwg()) {
        RECT page = dwg->GetImgRect();
        dwg->ImgToDwgRect(page);
        r = {std::max(r.left, page.left), std::max(r.top, page.top), std::min(r.right, page.right),
             std::min(r.bottom, page.bottom)};
    }
    m_area = r;
    const POINT origin{r.left, r.top};
    m_rel1 = Minus(m_pt1, origin);
    m_rel2 = Minus(m_pt2, origin);
    m_rel3 = Minus(m_pt3, origin);
    m_rel0 = Minus(m_pt0, origin);
}

void CSbvLineCrawl::MakeMask()
{
    const int w = std::max(0, int(m_area.right - m_area.left));
    const int h = std::max(0, int(m_area.bottom - m_area.top));
    m_mask.Resize(w, h);
    CSorbelDwg* dwg = m_editor.GetDwg();
    if (!dwg || w == 0 || h == 0)
        return;
    RECT img = m_area;
    dwg->DwgToImgRect(img);
    CPSrchBitmap grabbed;
    dwg->GrabImgRect(img, grabbed, m_grayThreshold, nullptr);
    if (dwg->GetImgRotation() == 0 && grabbed.GetWidth() == w && grabbed.GetHeight() == h) {
        m_mask = grabbed;
    } else {
        // Each pixel where the drawing's point lands on the (turned) image.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const POINT p = dwg->DwgToImg(m_area.left + x, m_area.top + y);
                m_mask.SetPixel(x, y, grabbed.IsOn(p.x - img.left, p.y - img.top));
            }
        }
    }
    if (m_smooth > 0) {
        CPSrchBitmap source = m_mask;
        m_mask.Smooth(source, m_smooth - 1);
    }
}

bool CSbvLineCrawl::Setup(QString& message)
{
    CSbvDoxTko* tko = Tko();
    const int group = tko ? tko->GetItemCount() - 1 : -1;
    if (group < 0 || tko->GetItem(group).GetCount() < 3) {
        message = QStringLiteral("Need 3 Points");
        return false;
    }
    const CRTkoItem& item = tko->GetItem(group);
    const int n = item.GetCount();
    m_pt1 = item.GetPt(n - 3);
    m_pt2 = item.GetPt(n - 2);
    m_pt3 = item.GetPt(n - 1);
    m_pt0 = item.GetPt(0);
    m_crawled = 0;
    m_reference = tko->ScaledDist(m_pt2, m_pt3);
    m_warnLimit = m_reference * m_warnFactor;
    ComputeArea();
    const CSorbelDwg* dwg = m_editor.GetDwg();
    m_probe = (dwg ? dwg->GetDpiX() : 400) / 35;
    MakeMask();
    const RCrawlDir n12 = Perp(UnitFrom(m_rel1, m_rel2));
    if (!FindBlack(m_rel1, n12)) {
        message = QString::asprintf("Unable to find black near point %d", 1);
        return false;
    }
    if (!FindBlack(m_rel2, n12)) {
        message = QString::asprintf("Unable to find black near point %d", 2);
        return false;
    }
    Centre(m_rel1, n12);
    Centre(m_rel2, n12);
    if (Manhattan(m_rel1, m_rel2) <= 2 * m_tolerance) {
        message = QStringLiteral("Points 1 and 2 are too close together");
        return false;
    }
    m_lineWidth = (LineWidth(m_rel2, n12) + LineWidth(m_rel1, n12)) / 2.0;
    m_thick = m_lineWidth >= 2.5 ? 1 : 0;
    m_path = {m_rel1, m_rel2};
    m_transferred = 2;
    return true;
}

// Pixels of the mask.

bool CSbvLineCrawl::InArea(POINT p) const { return p.x >= 0 && p.y >= 0 && p.x < m_mask.GetWidth() && p.y < m_mask.GetHeight(); }

bool CSbvLineCrawl::IsBlack(POINT p) const { return InArea(p) && m_mask.IsOn(p.x, p.y); }

bool CSbvLineCrawl::FindBlack(POINT& p, RCrawlDir n) const
{
    for (int i = 0; i <= m_tolerance; ++i) {
        for (const int side : {1, -1}) {
            const POINT q = Along(p, n, double(side * i));
            if (!InArea(q))
                return false;
            if (IsBlack(q)) {
                p = q;
                return true;
            }
        }
    }
    return false;
}

void CSbvLineCrawl::BlackRun(POINT p, RCrawlDir n, POINT& a, POINT& b) const
{
    const int h = (m_probe + 1) / 2;
    a = p;
    b = p;
    for (int k = 1; k < h; ++k) {
        const POINT q = Along(p, n, -k);
        if (!IsBlack(q))
            break;
        a = q;
    }
    for (int k = 1; k < h; ++k) {
        const POINT q = Along(p, n, k);
        if (!IsBlack(q))
            break;
        b = q;
    }
}

void CSbvLineCrawl::Centre(POINT& p, RCrawlDir n) const
{
    POINT a{};
    POINT b{};
    BlackRun(p, n, a, b);
    p = {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

double CSbvLineCrawl::LineWidth(POINT p, RCrawlDir n) const
{
    POINT a{};
    POINT b{};
    BlackRun(p, n, a, b);
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Walking.

POINT CSbvLineCrawl::StepThin(POINT p, int code) const
{
    POINT cur = p;
    for (int step = 0; step < m_tolerance; ++step) {
        bool moved = false;
        for (const int turn : {0, 1, -1}) {
            const POINT q = Plus(cur, kSteps[(code + turn + 8) % 8]);
            if (IsBlack(q)) {
                cur = q;
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
    }
    return cur;
}

POINT CSbvLineCrawl::StepThick(POINT p, RCrawlDir v)
{
    static const QString outside = QStringLiteral("\n\nCrawl went outside the crawl area");
    if (!InArea(p)) {
        m_message = outside;
        return p;
    }
    POINT last = p;
    const int limit = m_mask.GetWidth() + m_mask.GetHeight();
    for (int k = 1; k <= limit; ++k) {
        const POINT q = Along(p, v, k);
        if (!InArea(q)) {
            m_message = outside;
            break;
        }
        if (!IsBlack(q))
            break;
        last = q;
    }
    return last;
}

bool CSbvLineCrawl::ReachesTarget(POINT a, POINT b)
{
    const double tol2 = double(m_tolerance) * m_tolerance;
    if (m_passedEnd)
        return DistPtToSeg(m_rel0, a, b) <= tol2;
    const bool within = DistPtToSeg(m_rel3, a, b) <= tol2;
    if (!within || !m_closed)
        return within;
    // Closed: point 3 is passed on the way back to the group's first point.
    if (CSbvDoxTko* tko = Tko())
        tko->DeleteLastPt();
    m_best = double(Dist2(b, m_rel0));
    m_crawled = 0;
    m_passedEnd = 1;
    m_warnLimit = m_reference * m_warnFactor;
    return false;
}

bool CSbvLineCrawl::TurnsBack(POINT q) const
{
    const size_t n = m_path.size();
    if (n < 4)
        return false;
    const POINT last = m_path.back();
    // Only points walked just before count: after long jumps along straight runs a closed figure
    // comes back near its early points without turning back on the line.
    const qint64 near = qint64(3 * m_tolerance) * (3 * m_tolerance);
    for (size_t j = n - 4; j < n - 1; ++j)
        if (Dist2(last, m_path[j]) <= near && Dist2(q, m_path[j]) < Dist2(last, m_path[j]))
            return true;
    return false;
}

bool CSbvLineCrawl::Recover(POINT& prev, POINT& last)
{
    const QString before = m_message;
    const int back = DirCode(UnitFrom(last, prev));
    qint64 best = 0;
    std::optional<POINT> candidate;
    for (int i = 0; i < 8; ++i) {
        if (i == back || i == (back + 1) % 8 || i == (back + 7) % 8)
            continue;
        POINT q = StepThick(last, kDirs[i]);
        if (const qint64 d = Dist2(q, last); d > best) {
            best = d;
            Centre(q, Perp(kDirs[i]));
            candidate = q;
        }
    }
    if (!candidate || Manhattan(*candidate, last) <= 2 || TurnsBack(*candidate))
        return false;
    // A direction that only ran out of the area does not tell why a later stop happened.
    m_message = before;
    if (!ReachesTarget(last, *candidate))
        m_path.push_back(*candidate);
    prev = last;
    last = *candidate;
    return true;
}

bool CSbvLineCrawl::Crawl()
{
    CSbvDoxTko* tko = Tko();
    if (!tko || m_path.size() < 2)
        return false;
    POINT last = m_path.back();
    POINT prev = m_path[m_path.size() - 2];
    m_message.clear();
    m_best = double(Dist2(last, Target()));
    // A walk round a closed figure on a page without scale never grows its length: the number of
    // steps is bounded by the area instead.
    for (qint64 steps = qint64(m_mask.GetWidth()) * m_mask.GetHeight() + 16; steps > 0; --steps) {
        const RCrawlDir d = UnitFrom(prev, last);
        const RCrawlDir n = Perp(d);
        POINT next = m_thick ? StepThick(last, d) : StepThin(last, DirCode(d));
        Centre(next, n);
        if (ReachesTarget(last, next))
            return true;
        if (Manhattan(next, last) <= 2 || TurnsBack(next)) {
            if (!Recover(prev, last))
                return false;
            if (ReachesTarget(last, next))
                return true;
            continue;
        }
        const double D = double(Dist2(next, Target()));
        if (D < m_best) {
            m_best = D;
        } else if (D > m_best * m_awayFactor) {
            m_message = QStringLiteral("\n\nMoving  away from the target point");
            return false;
        }
        m_path.push_back(next);
        m_crawled += tko->ScaledDist(last, next);
        if (m_crawled > m_warnLimit) {
            EndWait();
            const CRScale* scale = tko->GetScaleInForce();
            const RScaleUnit* unit = GetScaleUnit(scale ? scale->ActUom : ScaleFoot);
            const QString unitName = QLatin1String(unit ? unit->plural : "Feet");
            const QString text = QString::asprintf("The distance from the next-to-last point to\nthe last point is "
                                                   "%4.2lf %s\n\nWe have crawled %4.2lf %s.\n\nWould you like to "
                                                   "review the crawl so far?",
                                                   m_reference, qPrintable(unitName), m_crawled, qPrintable(unitName));
            if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {}, m_editor.GetOwner()) == IDYES) {
                m_message = QString::asprintf("\n\nCrawled %4.2lf %s without reaching the end", m_crawled,
                                              qPrintable(unitName));
                return false;
            }
            StartWait();
            m_warnLimit += m_reference * m_warnFactor;
        }
        prev = last;
        last = next;
    }
    return false;
}

void CSbvLineCrawl::Thin(bool arrived)
{
    const double limit = double(10 - m_accuracy) * (10 - m_accuracy);
    if (arrived)
        m_path.push_back(Target());
    for (size_t i = size_t(m_transferred); i + 2 < m_path.size(); ++i) {
        const POINT anchor = m_path[i];
        size_t removed = 0;
        for (size_t e = i + 2; e < m_path.size(); ++e) {
            bool straight = true;
            for (size_t j = i + 1; j < e && straight; ++j)
                straight = DistPtToSeg(m_path[j], anchor, m_path[e]) <= limit;
            if (!straight)
                break;
            ++removed;
        }
        m_path.erase(m_path.begin() + qsizetype(i + 1), m_path.begin() + qsizetype(i + 1 + removed));
    }
    if (arrived)
        m_path.pop_back();
}

// The measurement.

int CSbvLineCrawl::InsertPos() const
{
    const CSbvDoxTko* tko = Tko();
    const int count = tko ? tko->GetPtCount() : 0;
    return m_closed && m_passedEnd ? count : count - 1;
}

void CSbvLineCrawl::SetSplit(int split)
{
    CSbvDoxTko* tko = Tko();
    if (!tko || (m_closed && m_passedEnd) || split == m_split)
        return;
    POINT p3{};
    if (tko->GetLastPt(&p3) <= 0)
        return;
    const bool uncounted = tko->GetPtUncounted(tko->GetPtCount() - 1);
    tko->DeleteLastPt();
    if (split)
        tko->NewItem();
    tko->AddPt(p3.x, p3.y, uncounted);
    m_split = split;
}

void CSbvLineCrawl::InsertPath(int& pos)
{
    CSbvDoxTko* tko = Tko();
    const POINT origin{m_area.left, m_area.top};
    for (; m_transferred < int(m_path.size()); ++m_transferred, ++pos) {
        const POINT p = Plus(m_path[size_t(m_transferred)], origin);
        tko->InsertPt(pos, p.x, p.y, false, 2);
    }
    m_editor.InvalidateEditDox();
}

void CSbvLineCrawl::ShowStuck()
{
    CSbvDoxTko* tko = Tko();
    POINT from{};
    if (RDoxEdTracker* tracker = m_editor.GetTracker(); tracker && tko && tko->GetPoint(tko->GetPtCount() - 2, from))
        tracker->ShowRubberFrom(from);
    int show = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::HintUse_CrawlStuck, show);
    if (!show)
        return;
    if (!m_hint)
        m_hint = new CDlgHintCrawl(m_editor.GetWindow(), m_editor.GetOwner());
    m_hint->SetReason(m_message);
    m_hint->show();
}

int CSbvLineCrawl::Run(bool continuing)
{
    if (!Tko())
        return 1;
    int pos = InsertPos();
    if (!continuing) {
        StartWait();
        QString message;
        if (!Setup(message)) {
            EndWait();
            RMessageBox(message, MB_OK | MB_ICONEXCLAMATION, {}, m_editor.GetOwner());
            return 1;
        }
    }
    const bool arrived = Crawl();
    Thin(arrived);
    SetSplit(0);
    InsertPath(pos);
    if (arrived) {
        auto action = std::make_unique<CSbvDoxActCrawl>(&m_editor, *this);
        action->Do();
        m_editor.PushAction(std::move(action));
    } else {
        SetSplit(1);
        m_editor.InvalidateEditDox();
        m_editor.UpdatePanes();
        ShowStuck();
    }
    EndWait();
    return arrived ? 1 : 0;
}

int CSbvLineCrawl::ContinueAt(POINT dwg)
{
    int pos = InsertPos();
    const POINT origin{m_area.left, m_area.top};
    POINT c = Minus(dwg, origin);
    QWidget* owner = m_editor.GetOwner();
    if (!InArea(c)) {
        RMessageBox(QStringLiteral("The point where you clicked is outside the crawl area\n\n(The line has gone too "
                                   "far from the 3 crawl points.)"),
                    MB_OK | MB_ICONEXCLAMATION, {}, owner);
        return 0;
    }
    const RCrawlDir n = Perp(UnitFrom(m_path.back(), c));
    if (!FindBlack(c, n)) {
        RMessageBox(QStringLiteral("You must click closer to the line you're crawling"), MB_OK | MB_ICONEXCLAMATION, {},
                    owner);
        return 0;
    }
    Centre(c, n);
    SetSplit(0);
    m_path.push_back(c);
    InsertPath(pos);
    if (m_hint)
        m_hint->hide();
    return Run(true);
}

void CSbvLineCrawl::UndoPoint()
{
    CSbvDoxTko* tko = Tko();
    if (!tko || m_path.size() <= 2 || m_transferred <= 2)
        return;
    m_editor.InvalidateEditDox();
    // The last inserted point: before the split-off point 3, or the last one once it was passed.
    tko->DeletePt(tko->GetPtCount() - (m_closed && m_passedEnd ? 1 : 2));
    m_path.erase(m_path.begin() + (m_transferred - 1));
    --m_transferred;
    m_editor.InvalidateEditDox();
    m_editor.UpdatePanes();
    POINT from{};
    if (RDoxEdTracker* tracker = m_editor.GetTracker();
        tracker && tko->GetPoint(tko->GetPtCount() - (m_closed && m_passedEnd ? 1 : 2), from))
        tracker->ShowRubberFrom(from);
}

void CSbvLineCrawl::Cancel()
{
    CSbvDoxTko* tko = Tko();
    if (!tko)
        return;
    m_editor.InvalidateEditDox();
    SetSplit(0);
    RemoveCrawled(*tko, m_startCount, m_passedEnd ? std::optional<POINT>(m_pt3) : std::nullopt);
    m_editor.InvalidateEditDox();
    m_editor.UpdatePanes();
}

void RemoveCrawled(CSbvDoxTko& tko, int startCount, const std::optional<POINT>& point3)
{
    int extra = tko.GetPtCount() - startCount + (point3 ? 1 : 0);
    for (; extra > 0; --extra)
        tko.DeletePt(startCount - 1);
    if (point3)
        tko.AddPt(point3->x, point3->y, false);
}

CSbvDoxActCrawl::CSbvDoxActCrawl(CSbvDoxEd* editor, const CSbvLineCrawl& crawl)
    : CSbvDoxAct(editor, 1), m_startCount(crawl.GetStartCount()), m_passedEnd(crawl.PassedEnd() ? 1 : 0),
      m_pt3(crawl.GetPoint3())
{
    m_qty = 1;
}

void CSbvDoxActCrawl::RestoreOn(CSbvDox* dox, int inSelection)
{
    if (inSelection != 0 || !dox || !dox->IsTko())
        return;
    RemoveCrawled(static_cast<CSbvDoxTko&>(*dox), m_startCount,
                  m_passedEnd ? std::optional<POINT>(m_pt3) : std::nullopt);
}
