// Multi-page groups: member lists, refreshing the members from the project database, totals
// with unit conversion and extension-variable totals by multi-page mode, and the stream form.
#include "model/doxels/SbvMPTko.h"

#include "foundation/ErrorSet.h"
#include "data/formula/FmlaNFact.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "foundation/Strm.h"
#include "foundation/Units.h"
#include "model/doxels/DoxDwg.h"
#include "model/doxels/DoxStore.h"
#include "model/doxels/DoxStrmCtx.h"
#include "model/doxels/SbvDoxTko.h"

namespace {

// Reads one stored measurement by ID for the refresh code. The result is null when no store is
// open, the ID is empty, nothing is stored under it or the doxel is not a measurement, so callers
// test for null and keep the figures they have.
std::unique_ptr<CSbvDoxTko> LoadMember(const QString& id)
{
    RDoxStore* store = GetDoxStore();
    if (!store || id.isEmpty())
        return nullptr;
    // Level 1: the member's own figures, without touching its view of the group.
    std::unique_ptr<CSbvDox> dox = store->LoadDox(id, 0, 1);
    if (!dox || !dox->IsTko())
        return nullptr;
    // The IsTko test above makes the downcast valid. release() hands ownership to the new pointer,
    // so exactly one of the two deletes the object.
    return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(dox.release()));
}

}  // namespace

void CSbvMPTkoMem::AssignFrom(const CSbvMPTkoMem& other)
{
    PtCount = other.PtCount;
    Counted = other.Counted;
    Groups = other.Groups;
    Page = other.Page;
    Area = other.Area;
    Length = other.Length;
    Perim = other.Perim;
    SegLen1 = other.SegLen1;
    SegLen2 = other.SegLen2;
    Factor = other.Factor;
    DoxID = other.DoxID;
    DwgID = other.DwgID;
    Vars.clear();
    CopyVarMap(Vars, other.Vars, false);
}

void CSbvMPTkoMem::SetIDs(const CSbvDoxTko& tko)
{
    Page = tko.GetVals().Page;
    DoxID = tko.GetOwnID();
    DwgID = tko.GetVals().DwgID;
}

// Takes the measurement's own figures, not its group totals, since RecalcTotals adds the members
// up and would otherwise count pages twice.
void CSbvMPTkoMem::SetValues(const CSbvDoxTko& tko)
{
    const CSbvDoxTko* owner = Group ? Group->GetOwner() : nullptr;
    // Lengths scale by the factor and areas by its square: with a factor of 12, a length of 10
    // becomes 120 and an area of 10 becomes 1440. Without an owner the figures stay in the
    // member's unit.
    Factor = owner ? UomConvFactor(tko.GetLengthUom(), owner->GetLengthUom()) : 1.0;
    PtCount = tko.GetOwnTotalPts();
    Counted = tko.GetOwnCount();
    Groups = tko.GetItemCount();
    Area = tko.GetOwnArea() * Factor * Factor;
    Length = tko.GetOwnLength() * Factor;
    Perim = tko.GetOwnPerimeter() * Factor;
    SegLen1 = tko.GetSegLen1() * Factor;
    SegLen2 = tko.GetSegLen2() * Factor;
    Vars.clear();
    const CSbvExtInst* inst = tko.GetExtInst();
    const CSbvExtStdFmla* fmla = tko.GetExtStdFmla();
    // Without an extension instance or a formula definition the loop ends at once and Vars stays
    // empty.
    for (int i = 0; inst && fmla && i < fmla->GetItemCount(); ++i) {
        const QString& name = fmla->GetItem(i)->Name;
        auto value = std::make_unique<CRVar>();
        QString text;
        // An unavailable value is still stored, but as an empty variable, which later empties the
        // total instead of passing for zero.
        if (!inst->GetVarText(name, text, *value))
            value->Clear();
        Vars[name] = std::move(value);
    }
}

void CSbvMPTkoMem::SetFromTko(const CSbvDoxTko& tko)
{
    SetIDs(tko);
    SetValues(tko);
}

void CSbvMPTkoMem::GetVarFirst(const CSbvExtStdItem& item, CRVar& total) const
{
    bool take = false;
    // Decides whether the root's page value may start the total. A formula in MPSum mode is not
    // taken, because RecalcVarTotals evaluates it on the finished totals. Where nothing is taken,
    // the caller's 0 stands.
    switch (item.Type) {
    case CSbvExtStdItem::CheckBox:
    case CSbvExtStdItem::Number:
    case CSbvExtStdItem::Combo: take = item.MPTko == CSbvExtStdItem::MPPage || item.MPTko == CSbvExtStdItem::MPSum; break;
    case CSbvExtStdItem::Formula: take = item.MPTko == CSbvExtStdItem::MPPage; break;
    case CSbvExtStdItem::Text: take = true; break;
    default: break;
    }
    if (!take)
        return;
    const auto found = Vars.find(item.Name);
    if (found == Vars.end() || !found->second) {
        total.Clear();
        return;
    }
    const CRVar& value = *found->second;
    // A flag becomes a number here so that further pages can be added to it: ticked on two pages
    // of an MPPage variable, it totals 2.
    if (value.GetKind() == CRVar::Flag)
        total.SetDouble(value.GetDate() ? 1.0 : 0.0);
    else
        total = value;
}

void CSbvMPTkoMem::AddVarValue(const CSbvExtStdItem& item, CRVar& total) const
{
    if (item.MPTko != CSbvExtStdItem::MPPage)
        return;
    total.ChangeType(CRVar::Number);
    const auto found = Vars.find(item.Name);
    if (found == Vars.end() || !found->second || found->second->GetKind() == CRVar::Empty) {
        total.Clear();
        return;
    }
    // Works on a copy, since ChangeType converts in place and the member's stored value must keep
    // its kind. A value that cannot be made a number adds nothing and leaves the total as it is.
    CRVar value = *found->second;
    if (value.GetKind() == CRVar::Flag)
        total.SetDouble(total.GetDouble() + (value.GetDate() ? 1.0 : 0.0));
    else if (value.ChangeType(CRVar::Number) || value.GetKind() == CRVar::Number)
        total.SetDouble(total.GetDouble() + value.GetDouble());
}

CSbvMPTko::CSbvMPTko(CSbvDoxTko* owner) : m_owner(owner) {}

// Joins by copying the whole group and then appending the owner. The new entry has IDs but zero
// figures, and the totals are still those of the copied group until a refresh or RefreshCurrent
// takes the owner in.
CSbvMPTko::CSbvMPTko(CSbvDoxTko* owner, const CSbvMPTko& join) : m_owner(owner)
{
    *this = join;
    m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
    m_members.back()->SetIDs(*owner);
    CurIndex = int(m_members.size()) - 1;
}

CSbvMPTko& CSbvMPTko::operator=(const CSbvMPTko& other)
{
    // Without this test, assigning a group to itself would clear the member list before copying
    // from it.
    if (&other == this)
        return *this;
    PtCount = other.PtCount;
    Counted = other.Counted;
    Groups = other.Groups;
    CurIndex = other.CurIndex;
    Loaded = other.Loaded;
    TotalsValid = other.TotalsValid;
    Area = other.Area;
    Length = other.Length;
    Perim = other.Perim;
    SegLen1 = other.SegLen1;
    SegLen2 = other.SegLen2;
    m_members.clear();
    for (const auto& member : other.m_members) {
        // Each copied member is created with this group as its Group, so that SetValues converts
        // to this owner's unit and not to that of the other group. m_owner itself is not assigned.
        m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
        m_members.back()->AssignFrom(*member);
    }
    VarTotals.clear();
    CopyVarMap(VarTotals, other.VarTotals, false);
    // Corrects the CurIndex copied above, which is the other owner's place. It must run after the
    // members are copied, and if the owner is not found the copied index stays.
    FindOwner();
    return *this;
}

void CSbvMPTko::FindOwner()
{
    // An owner without an ID would otherwise match a member whose DoxID is empty too.
    if (!m_owner || m_owner->GetOwnID().isEmpty())
        return;
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i]->DoxID == m_owner->GetOwnID()) {
            CurIndex = int(i);
            return;
        }
    }
}

const QString& CSbvMPTko::GetRootID() const
{
    // A static empty string lets the function return a reference even when there are no members.
    static const QString none;
    return m_members.empty() ? none : m_members.front()->DoxID;
}

// Members are held by pointer, so the returned reference stays valid when the list grows, until
// that member is removed.
CSbvMPTkoMem& CSbvMPTko::AddMember(const QString& doxId)
{
    m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
    m_members.back()->DoxID = doxId;
    return *m_members.back();
}

void CSbvMPTko::MakeSingle()
{
    m_members.clear();
    m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
    if (m_owner)
        m_members.back()->SetIDs(*m_owner);
    CurIndex = 0;
    // Leaves the group marked as not loaded, so the next Refresh goes through LoadFirst, which
    // then takes the owner as the root.
    Loaded = 0;
}

// Appends to the present list, so this group should hold just its root when it is called; members
// already there would appear twice.
void CSbvMPTko::CopyMembersFrom(const CSbvMPTko& root)
{
    for (int i = 1; i < root.GetMemberCount(); ++i)
        AddMember(root.GetMember(i).DoxID);
    FindOwner();
    Loaded = 1;
}

void CSbvMPTko::SyncMembers(const CSbvMPTko& other)
{
    // Counts at least one member, so the root entry survives even when the other group is empty.
    const size_t count = std::max<size_t>(other.m_members.size(), 1);
    if (m_members.empty())
        m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
    // Used for shrinking only: growing a vector of pointers this way would add null members, so
    // the loop below appends real ones.
    if (m_members.size() > count)
        m_members.resize(count);
    for (size_t i = 1; i < count; ++i) {
        if (i >= m_members.size())
            m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
        // Only the IDs are taken over. An entry whose ID changes keeps its former figures until
        // the group is refreshed, and the root entry is not touched.
        m_members[i]->DoxID = other.m_members[i]->DoxID;
        m_members[i]->DwgID = other.m_members[i]->DwgID;
    }
    Loaded = 1;
}

CSbvMPTkoMem* CSbvMPTko::GetNextMember() const
{
    // The first test matters for -1, the index of an owner whose place is not known yet: without
    // it the root would be returned as the next member.
    return CurIndex >= 0 && CurIndex + 1 < GetMemberCount() ? m_members[size_t(CurIndex + 1)].get() : nullptr;
}

CSbvMPTkoMem* CSbvMPTko::GetPrevMember() const
{
    return CurIndex > 0 && CurIndex <= GetMemberCount() ? m_members[size_t(CurIndex - 1)].get() : nullptr;
}

void CSbvMPTko::RefreshCurrent()
{
    // A member read from the database knows only its root until the group is refreshed.
    if (m_owner && CurIndex >= 0 && CurIndex < GetMemberCount())
        m_members[size_t(CurIndex)]->SetValues(*m_owner);
    RecalcTotals();
}

// The member at CurIndex is filled from the owner in memory, which may differ from its stored
// form. m_owner must therefore be set whenever CurIndex is above 0.
void CSbvMPTko::FillMembersAfterRoot(const CSbvDoxTko& root)
{
    for (int i = 1; i < GetMemberCount(); ++i) {
        if (i == CurIndex) {
            m_members[size_t(i)]->SetFromTko(*m_owner);
            continue;
        }
        // A member that cannot be read keeps its old figures.
        std::unique_ptr<CSbvDoxTko> tko = LoadMember(m_members[size_t(i)]->DoxID);
        if (!tko)
            continue;
        // Must come before SetFromTko, which reads the unit, figures and extension values from the
        // measurement as it then stands.
        tko->CopyCommonFrom(root);
        m_members[size_t(i)]->SetFromTko(*tko);
    }
}

void CSbvMPTko::Refresh()
{
    // Until the group is loaded the list may hold no more than the root, so LoadFirst has to
    // complete it first.
    if (!Loaded) {
        LoadFirst();
        return;
    }
    if (m_members.empty())
        return;
    // Declared outside the branches because root may point into it and is still used by
    // FillMembersAfterRoot.
    std::unique_ptr<CSbvDoxTko> read;
    const CSbvDoxTko* root = nullptr;
    if (CurIndex == 0 && m_owner) {
        m_members.front()->SetFromTko(*m_owner);
        root = m_owner;
    } else if ((read = LoadMember(m_members.front()->DoxID))) {
        m_members.front()->SetFromTko(*read);
        root = read.get();
    }
    // Without their root the other members keep their old figures.
    if (root)
        FillMembersAfterRoot(*root);
    RecalcTotals();
}

// Handles two cases. With CurIndex at -1 the owner knows just its root's ID, so the root is read
// and its member list copied; otherwise the owner itself serves as the root. If the root cannot be
// read, Loaded stays 0 and the next Refresh tries again.
void CSbvMPTko::LoadFirst()
{
    std::unique_ptr<CSbvDoxTko> read;
    const CSbvDoxTko* root = nullptr;
    if (CurIndex < 0) {
        if (!m_members.empty())
            read = LoadMember(m_members.front()->DoxID);
        if (read) {
            // CopyMembersFrom also finds the owner's place, so CurIndex is normally no longer -1
            // when FillMembersAfterRoot compares against it.
            if (const CSbvMPTko* group = read->FindMPTko())
                CopyMembersFrom(*group);
            m_members.front()->SetFromTko(*read);
            if (RDoxStore* store = GetDoxStore())
                store->LoadIssueSummary(*read);
            // The owner takes the shared properties before its own figures are read from it below.
            if (m_owner)
                m_owner->CopyCommonFrom(*read);
            root = read.get();
        }
    } else if (m_owner && !m_members.empty()) {
        m_members.front()->SetFromTko(*m_owner);
        root = m_owner;
    }
    if (root)
        FillMembersAfterRoot(*root);
    RecalcTotals();
}

void CSbvMPTko::RecalcTotals()
{
    // Set before RecalcVarTotals, which clears it again when a variable has no usable total.
    TotalsValid = 1;
    PtCount = Counted = Groups = 0;
    Area = Length = Perim = SegLen1 = SegLen2 = 0.0;
    for (size_t i = 0; i < m_members.size(); ++i) {
        const CSbvMPTkoMem& m = *m_members[i];
        PtCount += m.PtCount;
        Counted += m.Counted;
        Groups += m.Groups;
        Area += m.Area;
        Length += m.Length;
        Perim += m.Perim;
        // Segment lengths are not summed but taken from the root: areas of 50 and 30 total 80,
        // while SegLen1 stays that of the first page.
        if (i == 0) {
            SegLen1 = m.SegLen1;
            SegLen2 = m.SegLen2;
        }
    }
    RecalcVarTotals();
}

void CSbvMPTko::RecalcVarTotals()
{
    VarTotals.clear();
    const CSbvExtStdFmla* fmla = m_owner ? m_owner->GetExtStdFmla() : nullptr;
    if (!fmla || m_members.empty())
        return;
    // Items go in definition order and each total is stored before the next item, so a formula
    // evaluated on totals sees the variables defined before it.
    for (int i = 0; i < fmla->GetItemCount(); ++i) {
        const CSbvExtStdItem& item = *fmla->GetItem(i);
        CRVar total;
        total.SetDouble(0.0);
        m_members.front()->GetVarFirst(item, total);
        // Adds the other pages for MPPage variables and stops as soon as one page empties the
        // total, as a partial sum would mislead.
        for (size_t m = 1; item.MPTko == CSbvExtStdItem::MPPage && total.GetKind() != CRVar::Empty && m < m_members.size();
             ++m)
            m_members[m]->AddVarValue(item, total);
        if (total.GetKind() == CRVar::Empty)
            TotalsValid = 0;
        // Evaluated once on the totals because a formula need not add up over pages: Length *
        // Length for lengths 10 and 20 gives 900 here, but 500 as a sum of page results.
        if (item.Type == CSbvExtStdItem::Formula && item.MPTko == CSbvExtStdItem::MPSum)
            EvalVarOnTotals(i, total);
        VarTotals[item.Name] = std::make_unique<CRVar>(total);
    }
}

// Needs an owner with a formula definition, which RecalcVarTotals has checked. On failure the
// total is emptied and TotalsValid cleared, while the other variables are still worked out.
bool CSbvMPTko::EvalVarOnTotals(int index, CRVar& total)
{
    const CSbvExtStdFmla* fmla = m_owner->GetExtStdFmla();
    CRFmlaNFactMap nouns(1, QStringLiteral("_"), QStringLiteral("_"));
    auto put = [&nouns](const char* name, double value) {
        CRVar v;
        v.SetDouble(value);
        nouns.SetValue(QString::fromLatin1(name), v);
    };
    put("Area", Area);
    put("Count", Counted);
    // With 12 points of which 10 are counted, this is 2.
    put("UncountedPts", PtCount - Counted);
    put("GroupCount", Groups);
    put("Length", Length);
    put("Perim", Perim);
    put("Perimeter", Perim);
    put("SegmentLen1", SegLen1);
    put("SegmentLen2", SegLen2);
    nouns.SetValues(VarTotals);
    QString error;
    if (fmla->EvalVar(index, error, total, nouns))
        return true;
    total.Clear();
    TotalsValid = 0;
    return false;
}

bool CSbvMPTko::GetVarTotal(const QString& name, QString* text, double* number) const
{
    // Both results are reset first, so a caller gets empty text and 0 when the function returns
    // false.
    if (text)
        text->clear();
    if (number)
        *number = 0.0;
    const auto found = VarTotals.find(name);
    if (found == VarTotals.end() || !found->second)
        return false;
    const CRVar& total = *found->second;
    if (total.GetKind() == CRVar::Text) {
        if (!text)
            return false;
        *text = total.GetStr();
        return true;
    }
    // Empty totals and other kinds without a numeric meaning count as no total.
    if (total.GetKind() != CRVar::Number && total.GetKind() != CRVar::Flag)
        return false;
    const double value = total.GetKind() == CRVar::Flag ? (total.GetDate() ? 1.0 : 0.0) : total.GetDouble();
    if (number)
        *number = value;
    if (text) {
        if (const CSbvExtStdFmla* fmla = m_owner ? m_owner->GetExtStdFmla() : nullptr)
            fmla->FormatVarValue(name, total, *text);
    }
    return true;
}

void CSbvMPTko::Write(CRStrmOut& out, RDoxStrmCtx*) const
{
    out.BeginObject(QStringLiteral("MPTko"));
    // The root alone stores the list; other members store just the root's ID and get the list back
    // through LoadFirst. Each membership change is thus kept in one place.
    if (CurIndex == 0) {
        out.WriteStr(QStringLiteral("Root"), QString());
        for (size_t i = 1; i < m_members.size(); ++i) {
            if (!m_members[i]->DoxID.isEmpty())
                out.WriteStr(QStringLiteral("Mem"), m_members[i]->DoxID);
        }
    } else {
        out.WriteStr(QStringLiteral("Root"), GetRootID());
    }
    out.EndObject();
}

void CSbvMPTko::Read(CRStrmIn& in, RDoxStrmCtx* context)
{
    static const RKwdEntry keys[] = {{0, "Root"}, {1, "Mem"}, {0, nullptr}};
    m_members.clear();
    // With a context, stored IDs are mapped as they are read, for the root and the members alike;
    // without one they are taken unchanged.
    auto map = [context](const QString& id) { return context ? context->MapID(RDoxStrmCtx::IdDoxel, id) : id; };
    while (in.Next()) {
        const int key = in.MatchProp(keys);
        const QString id = key >= 0 ? in.GetStr() : QString();
        // "Root" restarts the list, so it has to precede the "Mem" entries. An empty "Root" and
        // two "Mem" give three members, CurIndex 0 and Loaded 1; a "Root" with an ID gives one
        // member, CurIndex -1 and Loaded 0.
        if (key == 0) {
            m_members.clear();
            if (id.isEmpty()) {
                m_members.push_back(std::make_unique<CSbvMPTkoMem>(this));
                if (m_owner)
                    m_members.back()->SetIDs(*m_owner);
                CurIndex = 0;
            } else {
                AddMember(map(id));
                CurIndex = -1;
            }
            Loaded = 0;
        } else if (key == 1 && !id.isEmpty()) {
            AddMember(map(id));
            Loaded = 1;
        } else if (in.IsObject()) {
            in.LeaveLevels(-1);
        }
    }
}

namespace {

// One size shared by all groups, returned by reference so that SetArrowSize can change it.
SIZE& ArrowSize()
{
    // The page-arrow cells of the overlay sprite sheet.
    static SIZE size{32, 17};
    return size;
}

}  // namespace

void CSbvMPTko::SetArrowSize(SIZE size) { ArrowSize() = size; }

SIZE CSbvMPTko::GetArrowSize() { return ArrowSize(); }

bool CSbvMPTko::GetArrowRect(const RDoxViewMap& view, RECT& rect, bool next) const
{
    if (!m_owner || !(next ? GetNextMember() : GetPrevMember()))
        return false;
    const int count = m_owner->GetPtCount();
    POINT p{};
    if (count < 1 || !m_owner->GetPoint(next ? count - 1 : 0, p))
        return false;
    const SIZE size = ArrowSize();
    const POINT w = view.DwgToWnd(p);
    // Leaves a gap of 4 pixels on either side of the point. With the point at x 100 and a width of
    // 32, the next arrow spans 104 to 136 and the previous one 64 to 96.
    rect.left = next ? w.x + 4 : w.x - size.cx - 4;
    rect.top = w.y - size.cy / 2;
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    return true;
}

CSbvMPTkoMem* CSbvMPTko::HitTestArrows(const RDoxViewMap& view, int x, int y) const
{
    for (const bool next : {true, false}) {
        RECT rect;
        // The right and bottom edges are exclusive. GetArrowRect succeeds only if there is a
        // member that way, so the pointer returned is not null.
        if (GetArrowRect(view, rect, next) && x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return next ? GetNextMember() : GetPrevMember();
    }
    return nullptr;
}
