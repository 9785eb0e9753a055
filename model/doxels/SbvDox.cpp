// The base behaviour every doxel kind inherits, the kind table and the factory.
#include "model/doxels/SbvDox.h"

#include "foundation/Geometry.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxView.h"
#include "model/records/Trace.h"

#include <atomic>

// Supplies the state handling that doxel kinds share and the neutral answers for operations a kind
// does not override, and makes a kind from its type name. CreateDoxel is the way in: ReadDoxel
// calls it detached, Clone calls it on the same drawing and then lets CloneInto fill the copy.
// Identity, page and bounds live in m_vals. The drawing pointer is borrowed, and changes are
// reported to it through Edited, which stays silent while no drawing is attached, so a doxel has
// to be attached before its updates can reach a drawing.
RDoxDwg::~RDoxDwg() = default;

// Reached through CSbvDox::Edited after a change in place; a drawing that keeps nothing derived
// from its doxels can leave it empty.
void RDoxDwg::OnDoxEdited(const CSbvDox&) {}

CRScaleDet* RDoxDwg::FindDetScale(const QString& id) const
{
    // With a repeated ID the first entry wins. The drawing keeps ownership, so the result is good
    // only while it holds that detail scale.
    for (const auto& det : GetDetScales()) {
        if (det->ID == id)
            return det.get();
    }
    return nullptr;
}

RDoxRemap::~RDoxRemap() = default;

bool ReadUserID(QString& user)
{
    CSbvPrefs* prefs = GetAppPrefs();
    // Without preferences the short circuit returns false and leaves user untouched, so Reset and
    // StampCreated then keep the creator already there.
    return prefs && prefs->ReadStr(RPref::UserID, user);
}

namespace {

quint64 NextDoxSerial()
{
    static std::atomic<quint64> last{0};
    // Atomic, so doxels made on different threads still get different numbers. The increment comes
    // first: the first doxel gets 1 and 0 is left free.
    return ++last;
}

}  // namespace

CSbvDox::CSbvDox(RDoxDwg* dwg) : m_dwg(dwg), m_serial(NextDoxSerial())
{
    if (dwg) {
        m_vals.Page = dwg->GetImgPage();
        m_vals.DwgID = dwg->GetID();
    }
}

CSbvDox::~CSbvDox() = default;

void CSbvDox::RemapBase(const RDoxRemap& xfm)
{
    m_vals.Page = xfm.GetTargetPage();
    m_vals.ID.clear();
    m_vals.DwgID.clear();
    m_vals.Guid.clear();
    // The row version describes the stored row of the old identity, so it has to go together with
    // the ID.
    m_rowVersion.clear();
    m_dwg = nullptr;
    // Empty bounds stay empty.
    if (m_vals.Bounds.left <= m_vals.Bounds.right)
        m_vals.Bounds = xfm.MapRect(m_vals.Bounds);
}

void CSbvDox::Recalc(int) {}

void CSbvDox::Reset()
{
    m_vals.IssueCount = 0;
    m_vals.IssueStatus = 0;
    m_vals.Page = 0;
    m_vals.ID.clear();
    m_vals.DwgID.clear();
    m_vals.Guid.clear();
    m_rowVersion.clear();
    ReadUserID(m_vals.CreatedBy);
    m_dwg = nullptr;
}

void CSbvDox::StampCreated() { ReadUserID(m_vals.CreatedBy); }

QString CSbvDox::GetDesc() const { return m_vals.Desc; }

QString CSbvDox::GetDisplayDesc() const
{
    // The doxel's own text wins; the trace's description stands in only when that text is empty
    // and the trace is set.
    if (!m_vals.Desc.isEmpty() || !HasTrace())
        return m_vals.Desc;
    const CRTrace* trace = GetTrace();
    return trace && !trace->IsUnset() ? trace->Desc : QString();
}

void CSbvDox::SetDesc(const QString& text)
{
    m_vals.Desc = text;
    Edited();
}

int CSbvDox::GetShape() const { return DoxShapePolygon; }

void CSbvDox::SetDwg(RDoxDwg* dwg)
{
    m_dwg = dwg;
    // Set together with the pointer so the two cannot disagree; detaching leaves the ID empty.
    m_vals.DwgID = dwg ? dwg->GetID() : QString();
}

void CSbvDox::SetDwgUpdated(RDoxDwg* dwg)
{
    // Attaching comes first because an Update that recalculates bounds reports through Edited,
    // which needs the drawing.
    SetDwg(dwg);
    Update();
}

CSbvExtInst* CSbvDox::GetExtInst() const { return nullptr; }

void CSbvDox::SetExtID(const QString&) {}

void CSbvDox::SetExtInst(const CSbvExtInst*) {}

bool CSbvDox::HasExtAsn() const { return false; }

bool CSbvDox::IsComplete() const { return true; }

bool CSbvDox::IsMultiPage() const { return false; }

bool CSbvDox::IsPSrch() const { return false; }

bool CSbvDox::IsTko() const { return false; }

QString CSbvDox::GetLayerID() const
{
    const CRTrace* trace = GetTrace();
    return trace && !trace->IsUnset() ? trace->LayerID : QString();
}

void CSbvDox::Update() {}

bool CSbvDox::CheckDetailScale(bool, int) { return true; }

void CSbvDox::LoadDefaultProps() {}

RECT CSbvDox::GetBoundRect(const RDoxViewMap*, int) const { return m_vals.Bounds; }

QString CSbvDox::GetID() const { return m_vals.ID; }

// Takes nothing from the stream; the loops in ReadProps and ReadDoxel then leave any nested object
// by comparing depths.
void CSbvDox::ReadBodyProp(CRStrmIn&, RDoxStrmCtx*) {}

void CSbvDox::WriteBody(CRStrmOut&, RDoxStrmCtx*) const {}

bool CSbvDox::HasBody() const { return false; }

QString CSbvDox::GetTipText(const RDoxViewMap*, const POINT*, int) const { return GetDesc(); }

const CRTrace* CSbvDox::GetTrace() const { return nullptr; }

CRTrace* CSbvDox::EditTrace() { return nullptr; }

void CSbvDox::SetTrace(const CRTrace&, const CSbvExtInst*) {}

bool CSbvDox::GetTrFreeze() const { return false; }

void CSbvDox::SetTrFreeze(bool) {}

bool CSbvDox::HasTrace() const { return false; }

void CSbvDox::SetTextColor(COLORREF) {}

bool CSbvDox::IsAssignable() const { return false; }

std::unique_ptr<CSbvDox> CSbvDox::Clone() const
{
    // Works only while GetTypeName and the table in CreateDoxel agree on the name; otherwise the
    // result is null. The copy starts with its own serial and default selected, filter and visible
    // flags.
    std::unique_ptr<CSbvDox> copy = CreateDoxel(GetTypeName(), m_dwg);
    if (copy && !CloneInto(*copy))
        copy.reset();
    return copy;
}

bool CSbvDox::IntersectsRect(const RECT& rect, const RDoxViewMap* view) const
{
    // Asks for the extent in this view rather than the stored bounds, so arrowheads or text
    // reaching beyond the points count too.
    return m_visible && RectsOverlap(GetBoundRect(view, 0), rect);
}

void CSbvDox::SetIssueSummary(int count, int status)
{
    m_vals.IssueCount = count;
    m_vals.IssueStatus = status;
    Edited();
}

void CSbvDox::AssignBase(const CSbvDox& other)
{
    m_vals = other.m_vals;
    m_dwg = other.m_dwg;
    m_rowVersion = other.m_rowVersion;
    // The drawing pointer has been replaced by now, so the source's drawing is told, not the one
    // the target lay on before.
    Edited();
}

std::unique_ptr<CSbvDox> CreateDoxel(const QString& typeName, RDoxDwg* dwg)
{
    using RMaker = std::unique_ptr<CSbvDox> (*)(RDoxDwg*);
    // A new kind needs a row here, spelled exactly as its GetTypeName returns it, or it can be
    // neither read from a stream nor cloned.
    static const struct {
        const char* name;
        RMaker make;
    } kinds[] = {
        {"Tko", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxTko>(d); }},
        {"AnoLine", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoLine>(d); }},
        {"AnoOval", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoOval>(d); }},
        {"AnoRect", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoRect>(d); }},
        {"AnoText", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoText>(d); }},
        {"AnoHLnk", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoHLnk>(d); }},
        {"AnoScrb", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoScrb>(d); }},
        {"AnoCloud", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoCloud>(d); }},
        {"AnoHiLt", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoHiLt>(d); }},
        {"AnoPSRect", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoPSRect>(d); }},
        {"AnoPSPoly", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoPSPoly>(d); }},
        {"AnoDim", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoDim>(d); }},
        {"AnoPoly", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxAnoPoly>(d); }},
        {"View", [](RDoxDwg* d) -> std::unique_ptr<CSbvDox> { return std::make_unique<CSbvDoxView>(d); }},
    };
    for (const auto& kind : kinds) {
        if (typeName == QLatin1String(kind.name))
            return kind.make(dwg);
    }
    return nullptr;
}
