// The movable base of the layout kinds: base point and angle, their stream properties, the
// move/rotate commands and the mark that covers the layout.
#include "model/extensions/SbvExtInst.h"

#include "foundation/Geometry.h"
#include "model/extensions/ExtStrm.h"
#include "model/extensions/SbvExtStd.h"

#include <typeinfo>

namespace {

// Keeps the base point and angle that a layout starts from, and runs the tool that moves and
// rotates it. DfltBase is the computed start and Base the user's own; moves begin from DfltBase
// until Base is set, and a move or a new angle recalculates at once. The move tool lives in MvMgr
// between the Move command and its OK or Cancel, with OnMoveStart and OnMoveEnd called around it
// so that a derived kind can hold what it needs meanwhile.
enum : int { MvLf, MvTp, MvRot };
const RKwdEntry kMoveProps[] = {{MvLf, "Lf"}, {MvTp, "Tp"}, {MvRot, "Rot"}, {0, nullptr}};

}  // namespace

CSbvExtInstMvRt::CSbvExtInstMvRt(const CSbvExtStdFmla& std) : CSbvExtInstFmla(std.ID) { Valid = 1; }

CSbvExtInstMvRt::~CSbvExtInstMvRt() = default;

bool CSbvExtInstMvRt::IsSame(const CSbvExtInst& other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto& o = static_cast<const CSbvExtInstMvRt&>(other);
    return DfltBase.x == o.DfltBase.x && DfltBase.y == o.DfltBase.y && Base.x == o.Base.x && Base.y == o.Base.y
           && Angle == o.Angle && CSbvExtInst::IsSame(other);
}

void CSbvExtInstMvRt::CopyTo(CSbvExtInst& dst) const
{
    if (&dst == this || typeid(dst) != typeid(*this))
        return;
    CSbvExtInst::CopyTo(dst);
    auto& d = static_cast<CSbvExtInstMvRt&>(dst);
    d.DfltBase = DfltBase;
    d.Base = Base;
    d.Angle = Angle;
    d.MoveCaption = MoveCaption;
}

// The first move fixes the base relative to the default: from (100, 90), a move by (5, -10) sets
// Base to (105, 80). Later moves add to Base.
void CSbvExtInstMvRt::MoveBase(int dx, int dy)
{
    if (!IsBaseSet())
        Base = {DfltBase.x + dx, DfltBase.y + dy};
    else
        Base = {Base.x + dx, Base.y + dy};
    Recalc();
}

void CSbvExtInstMvRt::SetAngle(double degrees)
{
    Angle = degrees;
    Recalc();
}

// Only a base of the user's is shifted; an unset one must stay unset so that the default keeps
// applying. Unlike MoveBase, this does not recalculate, and neither does Transform.
void CSbvExtInstMvRt::Offset(int dx, int dy)
{
    if (IsBaseSet())
        Base = {Base.x + dx, Base.y + dy};
}

void CSbvExtInstMvRt::Transform(const CRXlateList& list)
{
    if (IsBaseSet())
        Base = ApplyXlateActs(list, Base.x, Base.y);
}

void CSbvExtInstMvRt::ReadProp(CRStrmIn& in)
{
    switch (ExtPropId(in, kMoveProps)) {
    case MvLf: Base.x = in.GetInt(); break;
    case MvTp: Base.y = in.GetInt(); break;
    case MvRot: Angle = in.GetDouble(); break;
    default: CSbvExtInst::ReadProp(in); break;
    }
}

// DfltBase is not written, being a computed value.
void CSbvExtInstMvRt::WriteProps(CRStrmOut& out) const
{
    CSbvExtInst::WriteProps(out);
    out.WriteInt(QStringLiteral("Lf"), Base.x);
    out.WriteInt(QStringLiteral("Tp"), Base.y);
    out.WriteDouble(QStringLiteral("Rot"), Angle, 3);
}

bool CSbvExtInstMvRt::GetMarkRect(const RDoxViewMap& view, RECT& rect, int flags) const
{
    // While the move tool is open, its own rectangle replaces the mark and the layout.
    if (MvMgr)
        return MvMgr->GetMarkRect(view, rect);
    RECT mark{};
    const bool hasMark = CSbvExtInst::GetMarkRect(view, mark, flags);
    RECT layout{};
    const bool hasLayout = GetLayoutRect(layout);
    rect = UniteRects(hasMark ? mark : RECT{}, hasLayout ? layout : RECT{});
    return hasMark || hasLayout;
}

void CSbvExtInstMvRt::AddMoveMenuItems(std::vector<RExtMenuItem>& items) const
{
    items.push_back({RExtCmd::EditValues, QStringLiteral("Edit Extension Values...")});
    items.push_back({RExtCmd::Move, MoveCaption});
}

void CSbvExtInstMvRt::AddMenuItems(RExtMenu& menu) const
{
    RExtMenuItem sub;
    sub.Text = QStringLiteral("Edit Extension");
    AddMoveMenuItems(sub.Sub);
    menu.push_back(std::move(sub));
}

// On OK the tool's copy is handed over through outNew and recalculated; on Cancel outNew is left
// untouched. The redraw and the handover need the tool, so they come before the reset.
void CSbvExtInstMvRt::EndMoveTool(bool keep, std::unique_ptr<CSbvExtInst>& outNew)
{
    if (!MvMgr)
        return;
    MvMgr->RedrawArea();
    if (keep) {
        outNew = MvMgr->TakeCopy();
        if (outNew)
            outNew->Recalc();
    }
    MvMgr.reset();
    OnMoveEnd();
}

int CSbvExtInstMvRt::OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host)
{
    switch (id) {
    case RExtCmd::Move:
        if (!MvMgr) {
            // Comes before the tool starts, so what a derived kind prepares is ready for it. If
            // the host gives no tool, OnMoveEnd releases it again at once.
            OnMoveStart();
            MvMgr = host.StartMoveTool(*this);
            if (!MvMgr)
                OnMoveEnd();
        }
        return 0;
    case RExtCmd::MoveOk:
    case RExtCmd::MoveCancel:
        EndMoveTool(id == RExtCmd::MoveOk, outNew);
        outDone = 1;
        return 1;
    default: return CSbvExtInstFmla::OnMenuCmd(id, outNew, outDone, host);
    }
}

// The name comes from the derived kind's GetComputedName, so both must agree on what each index
// means.
void CSbvExtInstMvRt::SetComputed(int index, const QString& text, double value)
{
    SetComputedVal(GetComputedName(index), text, value);
}
