// The joist kind: joist lines at the spacing across the area, cut into the segments inside it,
// each rounded up to the purchase increment and counted by length; the user's inserted and
// deleted segments kept as a text that every recalculation applies again.
#include "model/extensions/ExtInstKinds.h"

#include "foundation/CsvClip.h"
#include "foundation/Geometry.h"
#include "foundation/ValueList.h"
#include "model/extensions/ExtStrm.h"
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/SbvExtStd.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// Lays joist lines over a measured area, cuts each into the segments inside it and counts those by
// rounded length. Recalc drives the main path: it builds the scan polygon, finds the first line,
// lays the lines in the polygon's turned frame, applies the text in Cust, turns the segments back
// to drawing pixels and counts them. The edit menu works on the finished Ofsts instead, then
// writes the user's changes back to Cust so that the next Recalc repeats them. Both paths share
// m_scan, which whoever built it must also drop, and both rely on Ofsts staying in ascending
// Offset order.
enum : int { JstTCnt, JstTLen, JstFCnt, JstCust };
const RKwdEntry kJoistProps[] = {{JstTCnt, "TCnt"}, {JstTLen, "TLen"}, {JstFCnt, "FCnt"}, {JstCust, "Cust"}, {0, nullptr}};
enum : int { FcIdx, FcCnt };
const RKwdEntry kFCntProps[] = {{FcIdx, "Idx"}, {FcCnt, "Cnt"}, {0, nullptr}};

// Lines beyond this many are finer than a drawing can show.
constexpr double kMaxLines = 100000.0;

// Offsets are stored and compared as whole thousandths, so a line laid again with a tiny
// floating-point difference still matches its entry in Cust. An offset of 21.33333 gives the key
// 21333.
int OffsetKey(double offset) { return int(offset * 1000.0 + 0.5); }

}  // namespace

CSbvExtInstJoist::CSbvExtInstJoist(const CSbvExtStdFmla& std) : CSbvExtInstMvRt(std)
{
    MoveCaption = QStringLiteral("Move/Rotate Layout and Edit Joists...");
}

CSbvExtInstJoist::CSbvExtInstJoist(const QString& extId) : CSbvExtInstMvRt(extId)
{
    MoveCaption = QStringLiteral("Move/Rotate Layout and Edit Joists...");
}

CSbvExtInstJoist::~CSbvExtInstJoist() = default;

// CopyTo fills only an instance of exactly the same class, so a copy has to start from an object
// made here.
std::unique_ptr<CSbvExtInst> CSbvExtInstJoist::NewEmpty() const
{
    return std::unique_ptr<CSbvExtInst>(new CSbvExtInstJoist(ExtID));
}

// Length units per pixel down the drawing, or 0 without a measurement. Code that divides by it
// tests for a value above zero first.
double CSbvExtInstJoist::YScale() const { return Meas ? Meas->ExtYPerPix() : 0.0; }

// Returns true only when this call built the polygon, and then the caller must reset m_scan when
// done. False means that there is no measurement or that a polygon already exists, such as the one
// OnMoveStart keeps for a whole move; resetting that one would take it from its owner.
bool CSbvExtInstJoist::MakeScanPoly()
{
    if (m_scan || !Meas)
        return false;
    m_scan = std::make_unique<CRScanPoly>();
    m_scan->SetFromDoxel(CRExtScanSource(*Meas));
    m_scan->SetAngle(Angle);
    return true;
}

void CSbvExtInstJoist::Recalc()
{
    // Results are cleared before the checks, so a missing measurement, too few points or a spacing
    // of zero leaves no joists and zero totals instead of old ones.
    TCnt = TLen = 0;
    FootCnt.fill(0);
    Ofsts.clear();
    const int uom = Meas ? Meas->ExtLengthUom() : -1;
    const double spacing = GetVarInUnit(QStringLiteral("Spacing"), uom);
    const double sy = YScale();
    if (Meas && Meas->ExtTotalPts() > 2 && spacing > 0.0 && sy > 0.0) {
        const bool made = MakeScanPoly();
        SpacingPx = int(spacing / sy + 0.5);
        // The layout steps by this real spacing, not by the rounded SpacingPx, so that rounding
        // does not add up. With a spacing of 16 and 0.7 units per pixel the step is 22.857: the
        // tenth step lands on pixel 229, where steps of 23 would reach 230.
        const double s = spacing / sy;
        ComputeDfltBase(s);
        LayJoists(s);
        if (!Cust.isEmpty())
            ApplyCust();
        JoistBounds = EmptyBounds();
        // Up to here all segments, the inserted ones included, lie in the frame where joists run
        // level. They are turned back once, about the top left corner of the measurement's bounds,
        // and only then added to JoistBounds.
        CRRotXform back;
        const RECT measBounds = Meas->ExtBounds();
        back.Set(measBounds.left, measBounds.top, Angle * kPi / 180.0);
        for (CRJoistOfst& ofst : Ofsts) {
            for (CRJoistSeg& seg : ofst.Segs) {
                POINT a{seg.x1, seg.y1}, b{seg.x2, seg.y2};
                if (Angle != 0.0) {
                    a = back.ToFrame(a);
                    b = back.ToFrame(b);
                    seg = {seg.Deleted, a.x, a.y, b.x, b.y};
                }
                ExtendRectByPoint(JoistBounds, a);
                ExtendRectByPoint(JoistBounds, b);
            }
        }
        Count();
        if (made)
            m_scan.reset();
    }
    // The totals are set before RecalcFmla runs, and they are set even when nothing was laid out.
    SetComputed(0, QString::asprintf("%d", TCnt), TCnt);
    SetComputed(1, QString::asprintf("%d", TLen), TLen);
    RecalcFmla();
}

// Finds where the first line goes. Without a base of the user's it is the corner of the polygon's
// bounds; otherwise the lines must pass through Base.y, so it steps back from there by whole
// spacings to the first line at or above the top.
void CSbvExtInstJoist::ComputeDfltBase(double spacing)
{
    if (!m_scan)
        return;
    const RECT& bounds = m_scan->GetBounds();
    if (!IsBaseSet()) {
        DfltBase = {bounds.left, bounds.top};
        return;
    }
    DfltBase.x = Base.x;
    int n = 0;
    if (Base.y > bounds.top && spacing > 0.0) {
        // The division only gives a starting guess, one step short; the loop decides with the same
        // rounding as the final result. For a top of 100, Base.y of 250 and spacing of 40, n
        // starts at 2, passes 170 and 130, and stops at 4 with a first line at 90.
        n = std::max(0, int((Base.y - bounds.top) / spacing) - 1);
        while (Base.y - int(n * spacing + 0.5) > bounds.top)
            ++n;
    }
    DfltBase.y = Base.y - int(n * spacing + 0.5);
}

// Needs a polygon and a spacing above zero, both of which Recalc has checked. A spacing so fine
// that it passes kMaxLines lays no lines at all.
void CSbvExtInstJoist::LayJoists(double spacing)
{
    const RECT& bounds = m_scan->GetBounds();
    if ((bounds.bottom - DfltBase.y) / spacing > kMaxLines)
        return;
    const double sy = YScale();
    for (int n = 0;; ++n) {
        const double y = DfltBase.y + n * spacing;
        const int line = int(y + 0.5);
        CRJoistOfst ofst;
        if (MakeOffset(y * sy, 0, line, false, ofst))
            Ofsts.push_back(std::move(ofst));
        // Tested after the line is tried, so the first line past the bottom is still scanned;
        // MakeOffset turns it down if it meets nothing.
        if (bounds.bottom < DfltBase.y + int(n * spacing + 0.5))
            break;
    }
}

// Cuts one scan line into its runs inside the area, one segment per run, all starting as not
// deleted. Pass rotate as false while Recalc is still working in the turned frame, since it turns
// everything back later; pass true when adding to finished joists, which are already in drawing
// pixels. When the result is false, out is left as it was.
bool CSbvExtInstJoist::MakeOffset(double offset, int inserted, int line, bool rotate, CRJoistOfst& out) const
{
    if (!m_scan)
        return false;
    std::vector<CRLnSeg> runs;
    m_scan->ScanLine(runs, line);
    if (runs.empty())
        return false;
    out.Inserted = inserted;
    out.Offset = offset;
    out.Segs.clear();
    CRRotXform back;
    if (rotate && Angle != 0.0 && Meas) {
        const RECT measBounds = Meas->ExtBounds();
        back.Set(measBounds.left, measBounds.top, Angle * kPi / 180.0);
    }
    for (const CRLnSeg& run : runs) {
        POINT a{int(run.x0 + 0.5), line}, b{int(run.x1 + 0.5), line};
        if (rotate && Angle != 0.0) {
            a = back.ToFrame(a);
            b = back.ToFrame(b);
        }
        out.Segs.push_back({0, a.x, a.y, b.x, b.y});
    }
    return true;
}

// Goes in before the first larger offset, and so after an equal one. ApplyCust stops its search
// early and depends on this order.
void CSbvExtInstJoist::InsertOffset(CRJoistOfst ofst)
{
    auto at = std::find_if(Ofsts.begin(), Ofsts.end(), [&](const CRJoistOfst& o) { return o.Offset > ofst.Offset; });
    Ofsts.insert(at, std::move(ofst));
}

// Writes a code, an offset key and a segment index for each segment that the spacing alone would
// not give. An inserted line records every segment, C for a kept one and X for a deleted one,
// because the line is known only from these entries. A line from the spacing records just its
// deleted segments, as D. An inserted line at 24.5 whose second segment is deleted gives C 24500 0
// and X 24500 1.
void CSbvExtInstJoist::BuildCust()
{
    Cust.clear();
    for (const CRJoistOfst& ofst : Ofsts) {
        for (size_t k = 0; k < ofst.Segs.size(); ++k) {
            const CRJoistSeg& seg = ofst.Segs[k];
            QStringView code;
            if (ofst.Inserted)
                code = seg.Deleted ? u"X" : u"C";
            else if (seg.Deleted)
                code = u"D";
            else
                continue;
            AppendCommaStr(Cust, code);
            AppendCommaInt(Cust, OffsetKey(ofst.Offset));
            AppendCommaInt(Cust, int(k));
        }
    }
}

// Runs on freshly laid lines, before they are turned back. D entries look for a line from the
// spacing, C and X entries for an inserted one, which the first entry of that line creates and
// later entries find again. An entry that no longer fits, such as a D whose offset no line has
// after a change of spacing, is skipped and causes Cust to be rebuilt from what was really
// applied.
void CSbvExtInstJoist::ApplyCust()
{
    const double sy = YScale();
    bool mismatch = false;
    qsizetype pos = 0;
    while (pos < Cust.size()) {
        const QString code = ReadCommaStr(Cust, pos);
        const int key = ReadCommaInt(Cust, pos);
        const int index = ReadCommaInt(Cust, pos);
        // X counts as both inserted and deleted, so each flag is tested against the one code that
        // excludes it.
        const bool inserted = code != QLatin1String("D");
        const bool deleted = code != QLatin1String("C");
        size_t i = 0;
        bool found = false;
        for (; i < Ofsts.size(); ++i) {
            const int c = OffsetKey(Ofsts[i].Offset);
            if (key == c && (Ofsts[i].Inserted != 0) == inserted) {
                found = true;
                if (deleted) {
                    if (index >= 0 && size_t(index) < Ofsts[i].Segs.size())
                        Ofsts[i].Segs[size_t(index)].Deleted = 1;
                    else
                        mismatch = true;
                }
                break;
            }
            // Ofsts ascends, so no later line can match, and i is now the place where a new line
            // keeps the order.
            if (key < c)
                break;
        }
        if (found)
            continue;
        if (!inserted) {
            mismatch = true;
            continue;
        }
        const double offset = key / 1000.0;
        CRJoistOfst ofst;
        // An inserted line that misses the area is not a mismatch. Its entry stays in Cust and can
        // apply again if the area changes, unless another entry forces a rebuild.
        if (sy <= 0.0 || !MakeOffset(offset, 1, int(offset / sy + 0.5), false, ofst))
            continue;
        if (deleted) {
            if (index >= 0 && size_t(index) < ofst.Segs.size())
                ofst.Segs[size_t(index)].Deleted = 1;
            else
                mismatch = true;
        }
        Ofsts.insert(Ofsts.begin() + std::ptrdiff_t(i), std::move(ofst));
    }
    if (mismatch)
        BuildCust();
}

void CSbvExtInstJoist::Count()
{
    TCnt = TLen = 0;
    FootCnt.fill(0);
    const double pitch = GetVarInUnit(QStringLiteral("Pitch"), -1);
    double rounding = GetVarInUnit(QStringLiteral("Rounding"), -1);
    if (rounding <= 0.0)
        rounding = 1.0;
    // Pitch is the rise per 12 of run, so the slope factor is the hypotenuse over 12: a pitch of 5
    // gives 13/12.
    const double slope = pitch == 0.0 ? 1.0 : std::sqrt(pitch * pitch + 144.0) / 12.0;
    const double sx = Meas ? Meas->ExtXPerPix() : 0.0;
    for (const CRJoistOfst& ofst : Ofsts) {
        for (const CRJoistSeg& seg : ofst.Segs) {
            if (seg.Deleted)
                continue;
            const double length = std::hypot(double(seg.x2 - seg.x1), double(seg.y2 - seg.y1));
            // Rounds up to whole purchase increments. A segment of 200 pixels at 0.05 is 10 long,
            // 10.83 along a pitch of 5; with a rounding of 2 that makes 6 increments, so h is 12.
            const double e = std::ceil(length * sx * slope / rounding);
            const int h = int(e * rounding + 0.5);
            if (h <= 0)
                continue;
            ++TCnt;
            TLen += h;
            // Slot h - 1 holds length h, and the last slot takes everything of 60 or longer. TLen
            // still adds the full length.
            ++FootCnt[size_t(std::min(h, 60) - 1)];
        }
    }
}

// The zero point for offsets shown to the user: one spacing before the first line laid by the
// spacing, so that line reads as one spacing. With a spacing of 16 and a first line at 116 it is
// 100, and a joist at 140 reads as 40.
double CSbvExtInstJoist::ReferenceOffset() const
{
    const int uom = Meas ? Meas->ExtLengthUom() : -1;
    for (const CRJoistOfst& ofst : Ofsts) {
        if (!ofst.Inserted)
            return ofst.Offset - GetVarInUnit(QStringLiteral("Spacing"), uom);
    }
    return 0.0;
}

// The picks are indexes into Ofsts, so sels must reach ApplyEditCmd unchanged and before the
// joists are edited or recalculated.
void CSbvExtInstJoist::BuildEditMenu(POINT pt, double tolerance, RExtMenu& menu, std::vector<CRJoistSel>& sels)
{
    menu.clear();
    sels.clear();
    const int uom = Meas ? Meas->ExtLengthUom() : -1;
    const double width = GetVarInUnit(QStringLiteral("Width"), uom);
    for (size_t i = 0; i < Ofsts.size(); ++i) {
        for (size_t k = 0; k < Ofsts[i].Segs.size(); ++k) {
            const CRJoistSeg& seg = Ofsts[i].Segs[k];
            const double d = DistPtToSeg(pt, {seg.x1, seg.y1}, {seg.x2, seg.y2});
            if (d * d <= tolerance * tolerance)
                sels.push_back({int(i), int(k)});
        }
    }
    menu.push_back({MenuInsert, QStringLiteral("Insert New Joist...")});
    for (size_t i = 0; i < sels.size(); ++i) {
        const CRJoistOfst& ofst = Ofsts[size_t(sels[i].OfstIndex)];
        const CRJoistSeg& seg = ofst.Segs[size_t(sels[i].SegIndex)];
        // Each pick owns 256 ids, and b is its ActCloneAfter. For the second pick b is 4353 and
        // Delete is 4355; ApplyEditCmd takes off 4096 and gets 259, which is action 3 of pick 1.
        const UINT b = UINT(4097 + 256 * i);
        std::vector<RExtMenuItem> items;
        if (width != 0.0) {
            items.push_back({b + 1, QStringLiteral("Clone New Joist Before")});
            items.push_back({b, QStringLiteral("Clone New Joist After")});
        }
        // Only inserted lines can move, since a recalculation lays the others at the spacing
        // again.
        if (ofst.Inserted)
            items.push_back({b + 3, QStringLiteral("Move Joist to New Offset...")});
        if (!seg.Deleted)
            items.push_back({b + 2, QStringLiteral("Delete Segment")});
        else
            items.push_back({b + 4, QStringLiteral("Un-Delete Segment")});
        if (sels.size() > 1) {
            RExtMenuItem sub;
            sub.Text = QString::asprintf("Joist at Offset %5.3lf, Segment %d", ofst.Offset, sels[i].SegIndex + 1);
            sub.Sub = std::move(items);
            menu.push_back(std::move(sub));
        } else {
            for (RExtMenuItem& item : items)
                menu.push_back(std::move(item));
        }
    }
}

bool CSbvExtInstJoist::ApplyEditCmd(UINT id, POINT pt, const std::vector<CRJoistSel>& sels, RExtInstHost& host)
{
    if (id < MenuInsert || !Meas)
        return false;
    const int action = int((id - MenuInsert) % 256);
    const size_t selIndex = (id - MenuInsert) / 256;
    const CRJoistSel* sel = action != ActInsert && selIndex < sels.size() ? &sels[selIndex] : nullptr;
    // A negative index turns into a huge one through the cast, so this test refuses it too.
    if (action != ActInsert
        && (!sel || size_t(sel->OfstIndex) >= Ofsts.size()
            || size_t(sel->SegIndex) >= Ofsts[size_t(sel->OfstIndex)].Segs.size()))
        return false;
    const bool made = MakeScanPoly();
    const double sy = YScale();
    const int uom = Meas->ExtLengthUom();
    auto makeAt = [&](double offset, CRJoistOfst& out) {
        if (sy > 0.0 && MakeOffset(offset, 1, int(offset / sy + 0.5), true, out))
            return true;
        host.ShowMessage(QString::asprintf("Offset %5.3lf doesn't intersect the measurement", offset));
        return false;
    };
    bool changed = false;
    switch (action) {
    case ActInsert: {
        const double spacing = GetVarInUnit(QStringLiteral("Spacing"), uom);
        if (sy > 0.0)
            ComputeDfltBase(spacing / sy);
        const double ref = ReferenceOffset();
        // The click is in drawing pixels, while offsets are measured across the turned layout.
        const POINT frame = m_scan ? m_scan->RotatePoint(pt) : pt;
        double value = frame.y * sy - ref;
        CRJoistOfst ofst;
        if (host.AskJoistOffset(value) && makeAt(value + ref, ofst)) {
            InsertOffset(std::move(ofst));
            changed = true;
        }
        break;
    }
    case ActCloneAfter:
    case ActCloneBefore: {
        const double width = GetVarInUnit(QStringLiteral("Width"), uom);
        const double from = Ofsts[size_t(sel->OfstIndex)].Offset;
        CRJoistOfst ofst;
        if (makeAt(action == ActCloneAfter ? from + width : from - width, ofst)) {
            InsertOffset(std::move(ofst));
            changed = true;
        }
        break;
    }
    case ActDelete: {
        CRJoistOfst& ofst = Ofsts[size_t(sel->OfstIndex)];
        ofst.Segs[size_t(sel->SegIndex)].Deleted = 1;
        // An inserted line with no segment left is removed whole and so drops out of Cust. A line
        // from the spacing has to stay, because its D entries are what keep it deleted.
        if (ofst.Inserted
            && std::all_of(ofst.Segs.begin(), ofst.Segs.end(), [](const CRJoistSeg& s) { return s.Deleted != 0; }))
            Ofsts.erase(Ofsts.begin() + sel->OfstIndex);
        changed = true;
        break;
    }
    case ActMove: {
        const double ref = ReferenceOffset();
        double value = Ofsts[size_t(sel->OfstIndex)].Offset - ref;
        CRJoistOfst ofst;
        if (host.AskJoistOffset(value) && makeAt(value + ref, ofst)) {
            // The new line already exists here, so an offset that misses the area leaves the old
            // joist in place. The erase comes before the insert, which could shift the index.
            // Deleted marks of the old line are not carried over.
            Ofsts.erase(Ofsts.begin() + sel->OfstIndex);
            InsertOffset(std::move(ofst));
            changed = true;
        }
        break;
    }
    case ActUndelete:
        Ofsts[size_t(sel->OfstIndex)].Segs[size_t(sel->SegIndex)].Deleted = 0;
        changed = true;
        break;
    default: break;
    }
    if (changed) {
        // Without this the next Recalc would lay the joists again from the old text and lose the
        // edit.
        BuildCust();
        Count();
    }
    if (made)
        m_scan.reset();
    return changed;
}

void CSbvExtInstJoist::FeedMeasValues(CRFmlaNFactExtVal& nouns) const
{
    CSbvExtInstMvRt::FeedMeasValues(nouns);
    for (int n = 1; n <= 60; ++n)
        nouns.SetValue(JoistFootName(n), FootCnt[size_t(n - 1)]);
    nouns.SetValue(QStringLiteral("Count_Total"), TCnt);
    nouns.SetValue(QStringLiteral("Length_Total"), TLen);
}

// The indexes must match the SetComputed calls in Recalc, which find their names through this
// method.
QString CSbvExtInstJoist::GetComputedName(int index) const
{
    if (index == 0)
        return QStringLiteral("Count_Total");
    if (index == 1)
        return QStringLiteral("Length_Total");
    return QString();
}

bool CSbvExtInstJoist::GetSummary(QString& text) const
{
    text = QString::asprintf(" LengthTotal=%d ", TLen);
    return true;
}

void CSbvExtInstJoist::AddMenuItems(RExtMenu& menu) const
{
    RExtMenuItem sub;
    sub.Text = QStringLiteral("Edit Extension");
    AddMoveMenuItems(sub.Sub);
    sub.Sub.push_back({RExtCmd::Details, QStringLiteral("Display Member Counts..."), Valid ? 1 : 0});
    menu.push_back(std::move(sub));
}

int CSbvExtInstJoist::OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host)
{
    if (id == RExtCmd::Details) {
        host.ShowDetails(*this);
        return 0;
    }
    return CSbvExtInstMvRt::OnMenuCmd(id, outNew, outDone, host);
}

void CSbvExtInstJoist::ReadProp(CRStrmIn& in)
{
    if (in.IsObject() && in.GetName() == QLatin1String("FCnt")) {
        // An entry without an index keeps -1 and is dropped by the range check below.
        int index = -1, count = 0;
        while (in.Next()) {
            switch (ExtPropId(in, kFCntProps)) {
            case FcIdx: index = in.GetInt(); break;
            case FcCnt: count = in.GetInt(); break;
            default: ExtSkipObject(in); break;
            }
        }
        // Counts are made again by the next recalculation; one past the table is dropped.
        if (index >= 0 && index < int(FootCnt.size()))
            FootCnt[size_t(index)] = count;
        return;
    }
    switch (ExtPropId(in, kJoistProps)) {
    case JstTCnt: TCnt = in.GetInt(); break;
    case JstTLen: TLen = in.GetInt(); break;
    case JstCust: Cust = in.GetStr(); break;
    default: CSbvExtInstMvRt::ReadProp(in); break;
    }
}

void CSbvExtInstJoist::WriteProps(CRStrmOut& out) const
{
    CSbvExtInstMvRt::WriteProps(out);
    out.WriteStr(QStringLiteral("Cust"), Cust);
}

// Compares the number of lines but not their segments; the spacing, base, angle and Cust compared
// with it are what the lines are made from.
bool CSbvExtInstJoist::IsSame(const CSbvExtInst& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& o = static_cast<const CSbvExtInstJoist&>(other);
    return SpacingPx == o.SpacingPx && TCnt == o.TCnt && TLen == o.TLen && Cust == o.Cust
           && Ofsts.size() == o.Ofsts.size() && CSbvExtInstMvRt::IsSame(other);
}

// The scan polygon is not copied; an instance builds its own when it needs one.
void CSbvExtInstJoist::CopyTo(CSbvExtInst& dst) const
{
    if (&dst == this || typeid(dst) != typeid(*this))
        return;
    CSbvExtInstMvRt::CopyTo(dst);
    auto& d = static_cast<CSbvExtInstJoist&>(dst);
    d.SpacingPx = SpacingPx;
    d.TCnt = TCnt;
    d.TLen = TLen;
    d.Cust = Cust;
    d.FootCnt = FootCnt;
    d.JoistBounds = JoistBounds;
    d.Ofsts = Ofsts;
}

bool CSbvExtInstJoist::GetLayoutRect(RECT& rect) const
{
    // JoistBounds keeps its old value when Recalc lays nothing out, so it counts only while there
    // are lines.
    if (Ofsts.empty())
        return false;
    rect = JoistBounds;
    return true;
}

QString CSbvExtInstJoist::CountsClipText() const
{
    if (!Valid || TLen <= 0)
        return QString();
    CRCsvClip clip(true);
    clip.AddField(QStringLiteral("R/L"));
    clip.AddField(QString());
    clip.AddField(QString::asprintf("%d", TLen));
    clip.EndRow();
    // Each row is the count, an empty field and the length: three joists of 12 give 3, empty, 12.
    // The row for 60 also covers all longer ones.
    for (int n = 1; n <= 60; ++n) {
        if (FootCnt[size_t(n - 1)] <= 0)
            continue;
        clip.AddField(QString::asprintf("%d", FootCnt[size_t(n - 1)]));
        clip.AddField(QString());
        clip.AddField(QString::asprintf("%d", n));
        clip.EndRow();
    }
    return clip.GetText();
}

void CSbvExtInstJoist::CopyCountsToClipboard() const
{
    const QString text = CountsClipText();
    // With nothing to copy, the user's clipboard is left alone.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}
