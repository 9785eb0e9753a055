// The riser kind: the heights on a length measurement's points as a profile, with the number
// of risers, the length with them, the face under the profile and its sloped length, and the
// riser window that edits the heights on a copy.
#include "model/extensions/ExtInstKinds.h"

#include "foundation/DoxViewMap.h"
#include "foundation/FeetInch.h"
#include "foundation/Geometry.h"
#include "model/extensions/ExtValNouns.h"

#include <cmath>
#include <typeinfo>

// Turns the heights on a measurement's points into riser quantities and hands them to the
// template's formulas. Recalc runs Compute, stores the four results as computed values and then
// starts RecalcFmla, which asks FeedMeasValues for the same numbers. Editing happens on the
// measurement's own points, while this instance and a copy of it each hold a Heights snapshot:
// this one's is from before the edit, the copy's from after it. SyncToMeas writes a snapshot back
// to the points, which is how cancelling restores them.
CSbvExtInstRiser::CSbvExtInstRiser(const CSbvExtStdFmla& std) : CSbvExtInstFmla(std) {}

CSbvExtInstRiser::CSbvExtInstRiser(const QString& extId) : CSbvExtInstFmla(extId) {}

CSbvExtInstRiser::~CSbvExtInstRiser() = default;

std::unique_ptr<CSbvExtInst> CSbvExtInstRiser::NewEmpty() const
{
    return std::unique_ptr<CSbvExtInst>(new CSbvExtInstRiser(ExtID));
}

void CSbvExtInstRiser::Compute()
{
    RiserCount = 0;
    LenWithRisers = Meas ? Meas->ExtLength() : 0.0;
    RiserFaceArea = 0.0;
    RiserSlopeLen = 0.0;
    RiserBounds = EmptyBounds();
    if (!Meas)
        return;
    const std::vector<double> heights = Meas->ExtHeights();
    // The heights form one flat list over the groups in order, so this index runs on across
    // groups; restarting it would give the second group the first one's heights.
    size_t at = 0;
    for (int g = 0; g < Meas->ExtGroupCount(); ++g) {
        const std::vector<POINT> pts = Meas->ExtGroupPts(g);
        double h0 = 0.0, run = 0.0;
        for (size_t j = 0; j < pts.size(); ++j, ++at) {
            // A list shorter than the points reads as height 0 for the rest, which means no riser
            // there.
            const double h = at < heights.size() ? heights[at] : 0.0;
            if (h != 0.0) {
                ++RiserCount;
                LenWithRisers += h;
                ExtendRectByPoint(RiserBounds, pts[j]);
            }
            // The first point opens a profile section with no run behind it, so nothing is spanned
            // between groups. A group of one point adds to the count and length but has no face.
            if (j == 0) {
                h0 = h;
                run = 0.0;
                continue;
            }
            run += Meas->ExtScaledDist(pts[j - 1], pts[j]);
            // A section closes at a point with a height or at the group's end; zero-height points
            // between only lengthen the run. Heights 2, 0, 4 spaced 3 apart close once with run 6:
            // face (2 + 4) * 6 / 2 = 18, slope sqrt(4 + 36) = 6.32.
            if (j + 1 == pts.size() || h != 0.0) {
                RiserFaceArea += (h0 + h) * run / 2.0;
                RiserSlopeLen += std::sqrt((h - h0) * (h - h0) + run * run);
                h0 = h;
                run = 0.0;
            }
        }
    }
}

void CSbvExtInstRiser::Recalc()
{
    // Compute has to come first: RecalcFmla reads the fields it fills through FeedMeasValues.
    Compute();
    SetComputedVal(QStringLiteral("RiserCount"), QString::asprintf("%d", RiserCount), RiserCount);
    SetComputedVal(QStringLiteral("LenWithRisers"), QString::asprintf("%4.2lf", LenWithRisers), LenWithRisers);
    SetComputedVal(QStringLiteral("RiserFaceArea"), QString::asprintf("%4.2lf", RiserFaceArea), RiserFaceArea);
    SetComputedVal(QStringLiteral("RiserSlopeLen"), QString::asprintf("%4.2lf", RiserSlopeLen), RiserSlopeLen);
    RecalcFmla();
}

void CSbvExtInstRiser::FeedMeasValues(CRFmlaNFactExtVal& nouns) const
{
    CSbvExtInstFmla::FeedMeasValues(nouns);
    nouns.SetValue(QStringLiteral("RiserCount"), RiserCount);
    nouns.SetValue(QStringLiteral("LenWithRisers"), LenWithRisers);
    nouns.SetValue(QStringLiteral("RiserFaceArea"), RiserFaceArea);
    nouns.SetValue(QStringLiteral("RiserSlopeLen"), RiserSlopeLen);
}

void CSbvExtInstRiser::LoadHeights() { Heights = Meas ? Meas->ExtHeights() : std::vector<double>(); }

// A measurement passed in wins over the instance's own. An empty snapshot writes nothing, so an
// instance without one leaves the heights on the points alone.
void CSbvExtInstRiser::SyncToMeas(RExtMeas* meas)
{
    RExtMeas* target = meas ? meas : Meas;
    if (target && !Heights.empty())
        target->ExtSetHeights(Heights);
}

QString CSbvExtInstRiser::FormatRiserHeight(double height, bool feetInch)
{
    if (height == 0.0)
        return QString();
    return feetInch ? FormatFeetInch(height, 16) : QString::asprintf("%4.2lf", height);
}

// The type check guards the cast below. Heights take part so that an edit of heights alone counts
// as a change; the derived numbers don't, since the copy is compared before it is recalculated.
bool CSbvExtInstRiser::IsSame(const CSbvExtInst& other) const
{
    if (typeid(other) != typeid(*this) || !CSbvExtInst::IsSame(other))
        return false;
    return Heights == static_cast<const CSbvExtInstRiser&>(other).Heights;
}

void CSbvExtInstRiser::CopyTo(CSbvExtInst& dst) const
{
    if (&dst == this || typeid(dst) != typeid(*this))
        return;
    CSbvExtInst::CopyTo(dst);
    auto& d = static_cast<CSbvExtInstRiser&>(dst);
    d.LenWithRisers = LenWithRisers;
    d.RiserCount = RiserCount;
    d.RiserFaceArea = RiserFaceArea;
    d.RiserSlopeLen = RiserSlopeLen;
    d.RiserBounds = RiserBounds;
    d.Heights = Heights;
}

bool CSbvExtInstRiser::GetMarkRect(const RDoxViewMap& view, RECT& rect, int flags) const
{
    RECT mark{};
    const bool hasMark = CSbvExtInst::GetMarkRect(view, mark, flags);
    RECT risers{};
    if (RiserCount > 0 && !RiserBounds.IsEmpty()) {
        RECT wnd = view.DwgToWndRect(RiserBounds);
        // The margin is added in window units and converted back, so it stays the same on screen
        // at any zoom.
        wnd = {wnd.left - 20, wnd.top - 100, wnd.right + 20, wnd.bottom + 100};
        risers = view.WndToDwgRect(wnd);
    }
    rect = UniteRects(hasMark ? mark : RECT{}, risers);
    return hasMark || !risers.IsEmpty();
}

void CSbvExtInstRiser::AddMenuItems(RExtMenu& menu) const
{
    menu.push_back({RExtCmd::EditValues, QStringLiteral("Edit Extension Variables...")});
    menu.push_back({RExtCmd::RiserOpen, QStringLiteral("Edit Riser Lengths...")});
}

int CSbvExtInstRiser::OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host)
{
    switch (id) {
    case RExtCmd::RiserOpen: {
        if (m_dlg)
            return 1;
        std::unique_ptr<CSbvExtInst> copy = Copy();
        auto* riser = static_cast<CSbvExtInstRiser*>(copy.get());
        // Taken before the window can touch the points: these are the heights a cancel puts back.
        LoadHeights();
        m_dlg = host.OpenRiserDlg(*riser);
        if (!m_dlg) {
            FreeHeights();
            return 1;
        }
        // Ownership passes from the base pointer to m_dlgCopy, which has to stay alive as long as
        // the window that was given a reference to it.
        copy.release();
        m_dlgCopy.reset(riser);
        return 1;
    }
    case RExtCmd::RiserClosed: {
        if (!m_dlg)
            return 0;
        bool keepSnapshot = false;
        if (m_dlg->WasOk()) {
            // The window edits the points themselves: the copy takes what they hold now. Both
            // keep their heights, so that undoing the change can put the earlier ones back.
            m_dlgCopy->LoadHeights();
            if (!IsSame(*m_dlgCopy)) {
                m_dlgCopy->Recalc();
                outNew = std::move(m_dlgCopy);
                keepSnapshot = true;
            }
        } else {
            SyncToMeas();
        }
        // The window goes before the copy it refers to. After an accepted change m_dlgCopy is
        // already empty, because outNew took it.
        m_dlg.reset();
        m_dlgCopy.reset();
        if (!keepSnapshot)
            FreeHeights();
        outDone = 1;
        return 1;
    }
    default: return CSbvExtInstFmla::OnMenuCmd(id, outNew, outDone, host);
    }
}
