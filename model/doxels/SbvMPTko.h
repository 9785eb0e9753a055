// Multi-page takeoff groups: measurements on several pages of a drawing file joined into one
// quantity. Each member measurement owns its own view of the group: the member list (the root
// first), every member's figures converted into the owner's unit, and the totals.
#pragma once

#include "foundation/Var.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSbvDoxTko;
class CSbvExtStdItem;
class CSbvMPTko;
class RDoxStrmCtx;
class RDoxViewMap;

class CSbvMPTkoMem {
public:
    explicit CSbvMPTkoMem(CSbvMPTko* group) : Group(group) {}
    // Copies the figures, IDs and values, not the group.
    void AssignFrom(const CSbvMPTkoMem& other);

    void SetIDs(const CSbvDoxTko& tko);
    // The member's figures in the group owner's length unit, and its extension values.
    void SetValues(const CSbvDoxTko& tko);
    void SetFromTko(const CSbvDoxTko& tko);
    // The root's value of the variable as the total starts, by its type and multi-page mode:
    // a missing value empties the total, a flag counts 1 or 0.
    void GetVarFirst(const CSbvExtStdItem& item, CRVar& total) const;
    // This member's value added to the total of a variable summed over the pages; a missing or
    // empty value empties the total.
    void AddVarValue(const CSbvExtStdItem& item, CRVar& total) const;

    int PtCount = 0;
    int Counted = 0;
    int Groups = 0;
    int Page = 0;
    double Area = 0.0;
    double Length = 0.0;
    double Perim = 0.0;
    double SegLen1 = 0.0;
    double SegLen2 = 0.0;
    double Factor = 1.0;
    QString DoxID;
    QString DwgID;
    CRVarMap Vars;
    CSbvMPTko* Group;  // not owned
};

class CSbvMPTko {
public:
    explicit CSbvMPTko(CSbvDoxTko* owner);
    // A new member joining the group: a copy with the owner appended as its current member.
    CSbvMPTko(CSbvDoxTko* owner, const CSbvMPTko& join);
    CSbvMPTko(const CSbvMPTko&) = delete;
    // Totals, flags, copies of the members and variable totals; the current index becomes the
    // owner's place in the list when the owner is in it.
    CSbvMPTko& operator=(const CSbvMPTko& other);

    // A group of the owner alone.
    void MakeSingle();
    // A member for each member after the root of the root's list; the owner's place found.
    void CopyMembersFrom(const CSbvMPTko& root);
    // The members after the root made equal to the other group's.
    void SyncMembers(const CSbvMPTko& other);
    // Every member refilled: the owner from itself, the others from the project database.
    void Refresh();
    void RefreshCurrent();
    void RecalcTotals();
    void RecalcVarTotals();
    // False for a variable without a total (or a text total when no text is asked).
    bool GetVarTotal(const QString& name, QString* text, double* number) const;

    CSbvMPTkoMem* GetNextMember() const;
    CSbvMPTkoMem* GetPrevMember() const;
    // The window rectangle of the arrow to the next member (right of the owner's last point)
    // or to the previous one (left of its first point); false when there is no member that
    // way or the owner has no points.
    bool GetArrowRect(const RDoxViewMap& view, RECT& rect, bool next) const;
    // The member the arrow under the window point leads to, the next arrow tested first.
    CSbvMPTkoMem* HitTestArrows(const RDoxViewMap& view, int x, int y) const;
    // The size of the arrow sprites, which the display sets from its sprite sheet.
    static void SetArrowSize(SIZE size);
    static SIZE GetArrowSize();

    // Appends a member known by its measurement ID only.
    CSbvMPTkoMem& AddMember(const QString& doxId);

    // The stream object "MPTko": the root writes "Root" empty and a "Mem" per other member,
    // any other member "Root" with the root's ID.
    void Write(CRStrmOut& out, RDoxStrmCtx* context) const;
    void Read(CRStrmIn& in, RDoxStrmCtx* context);

    CSbvDoxTko* GetOwner() const { return m_owner; }
    void SetOwner(CSbvDoxTko* owner) { m_owner = owner; }
    int GetMemberCount() const { return int(m_members.size()); }
    CSbvMPTkoMem& GetMember(int i) const { return *m_members[size_t(i)]; }
    const QString& GetRootID() const;

    int PtCount = 0;
    int Counted = 0;
    int Groups = 0;
    int CurIndex = -1;
    int Loaded = 0;
    int TotalsValid = 1;
    double Area = 0.0;
    double Length = 0.0;
    double Perim = 0.0;
    double SegLen1 = 0.0;
    double SegLen2 = 0.0;
    CRVarMap VarTotals;

private:
    void LoadFirst();
    void FindOwner();
    // The members after the root: the owner from itself, the others read and given the
    // root's shared properties.
    void FillMembersAfterRoot(const CSbvDoxTko& root);
    bool EvalVarOnTotals(int index, CRVar& total);

    CSbvDoxTko* m_owner;  // not owned
    std::vector<std::unique_ptr<CSbvMPTkoMem>> m_members;
};
