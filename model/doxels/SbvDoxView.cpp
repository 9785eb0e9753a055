// Named views.
#include "model/doxels/SbvDoxView.h"

#include "foundation/Strm.h"

// Implements a doxel whose whole content is the text in View. It has no points, layer or outline,
// so the geometry overrides do nothing, GetPoint fails and HitTest reports no hit. Cloning,
// reading, writing and clearing deal with the text alone, on top of what the base class holds.
CSbvDoxView::CSbvDoxView(RDoxDwg* dwg) : CSbvDox(dwg) {}

int CSbvDoxView::AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>&, bool) const { return 0; }

void CSbvDoxView::ClearBody() { View.clear(); }

bool CSbvDoxView::CloneInto(CSbvDox& target) const
{
    auto* view = dynamic_cast<CSbvDoxView*>(&target);
    if (!view)
        return false;
    // Cloning onto itself copies nothing but still counts as success; a target of another class
    // has already been refused unchanged.
    if (view != this) {
        view->AssignBase(*this);
        view->View = View;
    }
    return true;
}

QString CSbvDoxView::GetKindName(bool capital) const
{
    return capital ? QStringLiteral("Named View") : QStringLiteral("named view");
}

bool CSbvDoxView::IsEmpty() const { return View.isEmpty(); }

void CSbvDoxView::SetLayerID(const QString&) {}

bool CSbvDoxView::GetPoint(int, POINT&) const { return false; }

void CSbvDoxView::SetPoint(int, int, int) {}

void CSbvDoxView::Offset(int, int) {}

double CSbvDoxView::HitTest(int, int, double, const RDoxViewMap*, int& hit, int) const
{
    hit = DoxHitNone;
    return 0.0;
}

void CSbvDoxView::ReadBodyProp(CRStrmIn& in, RDoxStrmCtx*)
{
    static const RKwdEntry keys[] = {{0, "View"}, {0, nullptr}};
    if (in.MatchProp(keys) == 0)
        View = in.GetStr();
}

void CSbvDoxView::WriteBody(CRStrmOut& out, RDoxStrmCtx*) const { out.WriteStr(QStringLiteral("View"), View); }

// True even while View is empty; IsEmpty tells that case apart.
bool CSbvDoxView::HasBody() const { return true; }

QString CSbvDoxView::GetTypeName() const { return QStringLiteral("View"); }

void CSbvDoxView::Transform(const CRXlateList&) {}

void CSbvDoxView::RemapToDwg(const RDoxRemap&) {}

void CSbvDoxView::AddXorOutline(CRDragGhostShapes&, double) const {}
