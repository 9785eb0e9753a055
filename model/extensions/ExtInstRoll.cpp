// The roll kind: overlapping rows of roll goods of a width across the area, cut to it, with the
// material length and area, the number of rows and the runs of rows cut alike.
#include "model/extensions/ExtInstKinds.h"

#include "foundation/CsvClip.h"
#include "foundation/Geometry.h"
#include "model/extensions/ExtStrm.h"
#include "model/extensions/ExtValNouns.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>
#include <typeinfo>

namespace {

enum : int { RollRArea, RollRLen, RollRCnt };
const RKwdEntry kRollProps[] = {{RollRArea, "RArea"}, {RollRLen, "RLen"}, {RollRCnt, "RCnt"}, {0, nullptr}};

// The order matches the indexes Layout passes to SetComputed, so both have to change together.
const char* const kRollNames[] = {"RollArea", "RollLength", "RowCount"};

// Rows beyond this many are finer than a drawing can show.
constexpr double kMaxRows = 100000.0;

}  // namespace

std::unique_ptr<CSbvExtInst> CSbvExtInstRoll::NewEmpty() const
{
    return std::unique_ptr<CSbvExtInst>(new CSbvExtInstRoll(ExtID));
}

// Layout goes first because the formulas may name its results, which FeedMeasValues takes from the
// fields.
void CSbvExtInstRoll::Recalc()
{
    Layout();
    RecalcFmla();
}

// Works in a frame turned by Angle, where rows are horizontal bands. It finds the first row's top
// and the row count, cuts each band against the area, and at the end turns the rectangles back
// into the drawing.
void CSbvExtInstRoll::Layout()
{
    const int uom = Meas ? Meas->ExtLengthUom() : -1;
    const double width = GetVarInUnit(QStringLiteral("RollWidth"), uom);
    const double overlap = GetVarInUnit(QStringLiteral("Overlap"), uom);
    // The pitch is a ratio, so it is read with unit -1, which skips conversion.
    const double pitch = GetVarInUnit(QStringLiteral("Pitch"), -1);
    const double sx = Meas ? Meas->ExtXPerPix() : 0.0;
    const double sy = Meas ? Meas->ExtYPerPix() : 0.0;
    auto clear = [this] {
        RCnt = 0;
        RArea = RLen = 0.0;
    };
    // The width has to exceed the overlap, or the step from row to row would be zero or negative
    // and the divisions below would have no usable result.
    if (!Meas || Meas->ExtTotalPts() < 3 || width <= 0.0 || width <= overlap || sy <= 0.0) {
        clear();
        return;
    }
    CRScanPoly scan;
    scan.SetFromDoxel(CRExtScanSource(*Meas));
    scan.SetAngle(Angle);
    const RECT bounds = scan.GetBounds();
    // A pitch is the rise per 12 of run, and a sloped row covers less in plan by 12 / sqrt(pitch²
    // + 12²). Pitch 5 gives 12 / 13 = 0.923, so a row 3 wide covers 2.77.
    const double slope = pitch == 0.0 ? 1.0 : 12.0 / std::sqrt(pitch * pitch + 144.0);
    const double r = slope * width / sy;
    const double o = slope * overlap / sy;
    // The placement below uses the unrounded r, so rounding errors don't add up over many rows.
    RowPx = int(r + 0.5);
    int y0 = bounds.top;
    if (IsBaseSet()) {
        y0 = Base.y;
        if (Base.y > bounds.top) {
            // Finds the fewest row heights, at least one, that lead from the base up to the top
            // edge or past it; the division is an estimate the loops correct. With top 100, base
            // 250 and r 40 the estimate is 2, the second loop raises it to 4, and y0 becomes 90.
            int n = std::max(1, int((Base.y - bounds.top) / r) - 1);
            while (n > 1 && Base.y - int((n - 1) * r + 0.5) <= bounds.top)
                --n;
            while (Base.y - int(n * r + 0.5) > bounds.top)
                ++n;
            y0 = Base.y - int(n * r + 0.5);
        }
    }
    DfltBase = {IsBaseSet() ? Base.x : bounds.left, y0};
    const double d = r - o;
    // Tested as a double before the conversion to int, which a tiny step could otherwise overflow.
    if ((bounds.bottom - y0) / d > kMaxRows) {
        clear();
        return;
    }
    // Ends at the smallest count whose last row reaches beyond the bottom edge, and at least 1.
    // With y0 0, bottom 100, r 30 and overlap 5 the step is 25: the estimate 2 grows to 4, as
    // three rows end at 80 and four at 105.
    RCnt = std::max(1, int((bounds.bottom - y0 - o) / d) - 1);
    while (RCnt > 1 && y0 + int((RCnt - 1) * d + o + 0.5) > bounds.bottom)
        --RCnt;
    while (y0 + int(RCnt * d + o + 0.5) <= bounds.bottom)
        ++RCnt;

    Rects.clear();
    Sizes.clear();
    RLen = 0.0;
    std::vector<CRLnSeg> runs;
    for (int n = 0; n < RCnt; ++n) {
        const double y = n * d + y0;
        const int top = int(y + 0.5);
        const int bottom = int(y + r + 0.5);
        scan.ScanBand(runs, top, bottom);
        CRRollSize size{n, 1, {}};
        for (const CRLnSeg& run : runs) {
            const int x1 = int(run.x0 + 0.5);
            const int x2 = int(run.x1 + 0.5);
            Rects.push_back({n, {POINT{x1, top}, POINT{x2, top}, POINT{x2, bottom}, POINT{x1, bottom}}});
            RLen += (run.x1 - run.x0) * sx;
            // Lengths are kept as whole hundredths so that rows compare equal despite tiny
            // differences: 12.341 and 12.344 both become 1234. RLen sums the unrounded runs.
            size.Lengths.push_back(int(sx * 100.0 * (run.x1 - run.x0) + 0.5));
        }
        // Only neighbouring rows are joined, which keeps the row order. Rows cut A, A, B, A give
        // three entries, starting at rows 0, 2 and 3.
        if (!Sizes.empty() && Sizes.back().Lengths == size.Lengths)
            ++Sizes.back().RowCount;
        else
            Sizes.push_back(std::move(size));
    }
    // Uses the full width, not the covered step, so the overlaps count as material.
    RArea = width * RLen;

    RowBounds = EmptyBounds();
    CRRotXform back;
    const RECT measBounds = Meas->ExtBounds();
    back.Set(measBounds.left, measBounds.top, Angle * kPi / 180.0);
    // The bounds are gathered after turning, so they enclose the rows as they lie in the drawing.
    for (CRRollRect& rect : Rects) {
        if (Angle != 0.0)
            back.ToFrame(rect.Pts, rect.Pts);
        ExtendRectByPoints(RowBounds, rect.Pts);
    }
    SetComputed(0, QString::asprintf("%4.2lf", RArea), RArea);
    SetComputed(1, QString::asprintf("%4.2lf", RLen), RLen);
    SetComputed(2, QString::asprintf("%d", RCnt), RCnt);
}

void CSbvExtInstRoll::FeedMeasValues(CRFmlaNFactExtVal& nouns) const
{
    CSbvExtInstMvRt::FeedMeasValues(nouns);
    nouns.SetValue(QStringLiteral("RollArea"), RArea);
    nouns.SetValue(QStringLiteral("RollLength"), RLen);
    nouns.SetValue(QStringLiteral("RowCount"), RCnt);
}

QString CSbvExtInstRoll::GetComputedName(int index) const
{
    return index >= 0 && index < int(std::size(kRollNames)) ? QString::fromLatin1(kRollNames[index]) : QString();
}

bool CSbvExtInstRoll::GetSummary(QString& text) const
{
    text = QString::asprintf(" RollArea=%4.2lf ", RArea);
    return true;
}

void CSbvExtInstRoll::AddMenuItems(RExtMenu& menu) const
{
    RExtMenuItem sub;
    sub.Text = QStringLiteral("Edit Extension");
    AddMoveMenuItems(sub.Sub);
    sub.Sub.push_back({RExtCmd::Details, QStringLiteral("Display Roll Row Lengths..."), Valid ? 1 : 0});
    menu.push_back(std::move(sub));
}

int CSbvExtInstRoll::OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host)
{
    if (id == RExtCmd::Details) {
        host.ShowDetails(*this);
        return 0;
    }
    return CSbvExtInstMvRt::OnMenuCmd(id, outNew, outDone, host);
}

void CSbvExtInstRoll::ReadProp(CRStrmIn& in)
{
    switch (ExtPropId(in, kRollProps)) {
    case RollRArea: RArea = in.GetDouble(); break;
    case RollRLen: RLen = in.GetDouble(); break;
    case RollRCnt: RCnt = in.GetInt(); break;
    default: CSbvExtInstMvRt::ReadProp(in); break;
    }
}

// The rectangles, row sizes and RowPx aren't written here; an instance read back has them again
// once Layout has run.
void CSbvExtInstRoll::WriteProps(CRStrmOut& out) const
{
    CSbvExtInstMvRt::WriteProps(out);
    out.WriteDouble(QStringLiteral("RArea"), RArea, 4);
    out.WriteDouble(QStringLiteral("RLen"), RLen, 4);
    out.WriteInt(QStringLiteral("RCnt"), RCnt);
}

bool CSbvExtInstRoll::IsSame(const CSbvExtInst& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& o = static_cast<const CSbvExtInstRoll&>(other);
    return RCnt == o.RCnt && RowPx == o.RowPx && RArea == o.RArea && RLen == o.RLen && CSbvExtInstMvRt::IsSame(other);
}

void CSbvExtInstRoll::CopyTo(CSbvExtInst& dst) const
{
    if (&dst == this || typeid(dst) != typeid(*this))
        return;
    CSbvExtInstMvRt::CopyTo(dst);
    auto& d = static_cast<CSbvExtInstRoll&>(dst);
    d.RCnt = RCnt;
    d.RowPx = RowPx;
    d.RArea = RArea;
    d.RLen = RLen;
    d.RowBounds = RowBounds;
    d.Rects = Rects;
    d.Sizes = Sizes;
}

bool CSbvExtInstRoll::GetLayoutRect(RECT& rect) const
{
    if (Rects.empty())
        return false;
    rect = RowBounds;
    return true;
}

// Gives one line per segment, with rows and segments numbered from 1. Three alike rows from index
// 2 with two segments give two lines, both with start 3 and count 3. A row without segments gives
// no line, and an invalid instance gives empty text, which leaves the clipboard as it was.
QString CSbvExtInstRoll::RowsClipText() const
{
    if (!Valid)
        return QString();
    CRCsvClip clip(true);
    for (const char* head : {"Row Start", "Row Count", "Segment", "Length"})
        clip.AddField(QString::fromLatin1(head));
    clip.EndRow();
    for (const CRRollSize& size : Sizes) {
        for (size_t k = 0; k < size.Lengths.size(); ++k) {
            clip.AddField(QString::asprintf("%d", size.FirstRow + 1));
            clip.AddField(QString::asprintf("%d", size.RowCount));
            clip.AddField(QString::asprintf("%d", int(k) + 1));
            clip.AddField(QString::asprintf("%4.2lf", size.Lengths[k] / 100.0));
            clip.EndRow();
        }
    }
    return clip.GetText();
}

void CSbvExtInstRoll::CopyRowsToClipboard() const
{
    const QString text = RowsClipText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}
