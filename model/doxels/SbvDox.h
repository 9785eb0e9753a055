// The doxel: everything drawn on a drawing sheet and stored with it (takeoff measurements,
// annotations, named views). The base holds identity, page, bounds and display state and
// declares the operations through which windows, lists and the project database handle every
// kind alike; CreateDoxel makes a kind from its type name.
#pragma once

#include "foundation/XORItem.h"
#include "foundation/Xlate.h"
#include "model/doxels/DoxDwg.h"
#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CRAnoItem;
class CRStrmIn;
class CRStrmOut;
class CRTrace;
class CSbvExtInst;
class RDoxStrmCtx;
class QMimeData;

// What identifies and places every doxel: compared by the stream round trips, copied by every
// kind's copy.
struct RDoxVals {
    int IssueCount = 0;
    int IssueStatus = 0;  // 0 to 3, chooses the issue marker
    int Page = 0;
    RECT Bounds = kDoxEmptyBounds;  // drawing pixels
    QString Desc;
    QString ID;  // empty until stored
    QString DwgID;
    QString Guid;
    QString CreatedBy;

    friend bool operator==(const RDoxVals&, const RDoxVals&) = default;
};

// Hit kinds of HitTest, the higher winning.
enum RDoxHit : int { DoxHitNone = 0, DoxHitInside = 1, DoxHitEdge = 2, DoxHitVertex = 3 };

// Outline shapes of GetShape.
enum RDoxShape : int { DoxShapePolygon = 0, DoxShapeRect = 1, DoxShapeOval = 2 };

class CSbvDox {
public:
    // On a drawing the doxel takes its loaded page and its ID.
    explicit CSbvDox(RDoxDwg* dwg);
    virtual ~CSbvDox();
    CSbvDox(const CSbvDox&) = delete;
    CSbvDox& operator=(const CSbvDox&) = delete;

    // Appends the shapes as new point lists; the number appended.
    virtual int AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool selectedOnly) const = 0;
    // Level 1 the doxel itself; measurements: 2 also their own multi-page entry, 3 the group.
    virtual void Recalc(int level);
    // The description as text, "SorbelDoxelID" and "SorbelDoxelPoint" (grab point or none).
    virtual void CopyToClip(QMimeData& data, const POINT* grab) const;
    // Empties the kind's own data before its body is read again.
    virtual void ClearBody() = 0;
    // Drops the identity; keeps the description and the kind's data.
    virtual void Reset();
    // Copies everything into a target of the same kind; false, nothing copied, for another.
    virtual bool CloneInto(CSbvDox& target) const = 0;
    virtual void StampCreated();
    virtual QString GetDesc() const;
    virtual QString GetDisplayDesc() const;
    virtual void SetDesc(const QString& text);
    virtual QString GetKindName(bool capital) const = 0;
    virtual int GetShape() const;
    // Moves the doxel onto the new page of a drawing comparison; it leaves its drawing and
    // identity behind (no recalculation).
    virtual void RemapToDwg(const RDoxRemap& xfm) = 0;
    // Attaches to the drawing (none detaches); the drawing ID follows it.
    virtual void SetDwg(RDoxDwg* dwg);
    // SetDwg, then Update: what a drawing does with each doxel it reads.
    virtual void SetDwgUpdated(RDoxDwg* dwg);
    virtual CSbvExtInst* GetExtInst() const;
    virtual void SetExtID(const QString& id);
    virtual void SetExtInst(const CSbvExtInst* inst);
    virtual bool HasExtAsn() const;
    virtual bool IsComplete() const;
    virtual bool IsEmpty() const = 0;
    virtual bool IsMultiPage() const;
    virtual bool IsPSrch() const;
    virtual bool IsTko() const;
    virtual QString GetLayerID() const;
    virtual void SetLayerID(const QString& id) = 0;
    virtual void Update();
    // Measurements: whether they lie within one scale region (mode 1 also takes its scale).
    virtual bool CheckDetailScale(bool prompt, int mode);
    // Points by overall number, drawing pixels; false when there is no such point.
    virtual bool GetPoint(int number, POINT& point) const = 0;
    virtual void SetPoint(int number, int x, int y) = 0;
    virtual void Offset(int dx, int dy) = 0;
    virtual void LoadDefaultProps();
    // Drawing pixels covering everything the doxel paints in the view (the bounds without one).
    virtual RECT GetBoundRect(const RDoxViewMap* view, int flags) const;
    // The ID the outside knows the doxel by (a multi-page measurement: its group's root).
    virtual QString GetID() const;
    // Distance of a drawing point, or the area of the enclosing shape for an inside hit.
    virtual double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const = 0;
    // Reads body properties until the current object ends.
    virtual void ReadProps(CRStrmIn& in, RDoxStrmCtx* context);
    virtual void ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context);
    virtual void WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const;
    virtual bool HasBody() const;
    virtual QString GetTipText(const RDoxViewMap* view, const POINT* point, int flags) const;
    // The trace as it is now, null for doxels without one; valid until the trace is changed.
    virtual const CRTrace* GetTrace() const;
    // The trace to change in place, this doxel's own (null without a trace); valid until the
    // doxel's trace is next set, copied or read.
    virtual CRTrace* EditTrace();
    virtual void SetTrace(const CRTrace& trace, const CSbvExtInst* inst);
    virtual bool GetTrFreeze() const;
    virtual void SetTrFreeze(bool freeze);
    virtual bool HasTrace() const;
    virtual void SetTextColor(COLORREF color);
    virtual QString GetTypeName() const = 0;
    virtual bool IsAssignable() const;
    virtual void Transform(const CRXlateList& list) = 0;
    // The shapes a drag of the doxel shows, points times the zoom.
    virtual void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const = 0;

    // A copy of the same kind on the same drawing, with the same ID and Guid.
    std::unique_ptr<CSbvDox> Clone() const;
    // Header, body and, with a context that does not exclude them, the stored assignments.
    void Write(CRStrmOut& out, RDoxStrmCtx* context) const;
    // False for an invisible doxel.
    bool IntersectsRect(const RECT& rect, const RDoxViewMap* view) const;

    const RDoxVals& GetVals() const { return m_vals; }
    // The doxel's own record ID (GetID may name another member of its group).
    const QString& GetOwnID() const { return m_vals.ID; }
    void SetID(const QString& id) { m_vals.ID = id; }
    void SetGuid(const QString& guid) { m_vals.Guid = guid; }
    void SetPage(int page)
    {
        m_vals.Page = page;
        Edited();
    }
    void SetBounds(const RECT& rect) { m_vals.Bounds = rect; }
    void SetDwgID(const QString& id) { m_vals.DwgID = id; }
    void SetCreatedBy(const QString& user) { m_vals.CreatedBy = user; }
    void SetIssueSummary(int count, int status);
    // The version of the stored row this copy was read from or last stored as (empty when it
    // never was). The project database keeps it and compares it before a rewrite, so it is
    // set on const copies too; copies of a kind carry it, streams do not.
    const QByteArray& GetRowVersion() const { return m_rowVersion; }
    void SetRowVersion(const QByteArray& version) const { m_rowVersion = version; }
    RDoxDwg* GetDwg() const { return m_dwg; }

    int IsSelected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected; }
    int GetFilterFlag() const { return m_filter; }
    void SetFilterFlag(int flag) { m_filter = flag; }
    int IsVisible() const { return m_visible; }
    void SetVisible(int visible) { m_visible = visible; }
    // Different for every doxel the process makes and never given again: it tells apart the
    // doxels that have no ID (those of a drawing that is not stored). Copies get their own.
    quint64 GetSerial() const { return m_serial; }

protected:
    // Tells the drawing the doxel lies on that it changed in place; every change of what a
    // doxel paints goes through here (the copies of a kind go through AssignBase).
    void Edited() const
    {
        if (m_dwg)
            m_dwg->OnDoxEdited(*this);
    }
    // The base part of every kind's copy: all but the selected, filter and visible flags.
    void AssignBase(const CSbvDox& other);
    // What every kind's remap does: the target page, no identity, no drawing, bounds mapped.
    void RemapBase(const RDoxRemap& xfm);

    RDoxVals m_vals;
    RDoxDwg* m_dwg = nullptr;  // not owned

private:
    int m_selected = 0;
    int m_filter = 0;
    int m_visible = 1;
    quint64 m_serial;
    mutable QByteArray m_rowVersion;
};

// The kind of the type name (exact case), on the drawing or detached; none for another name.
std::unique_ptr<CSbvDox> CreateDoxel(const QString& typeName, RDoxDwg* dwg);

// Reads a doxel from the object the stream stands in; none, with the context's error text (or
// the local one given), when the first property is not "Type", the type is unknown, the object
// is malformed or an assignment cannot be stored. Assignments ("DoxAsn", with a context that
// does not exclude them) are stored once the whole object has been read.
std::unique_ptr<CSbvDox> ReadDoxel(CRStrmIn& in, RDoxStrmCtx* context, QString* error = nullptr);

// The current user's ID, the setting "UserID"; false when it is missing.
bool ReadUserID(QString& user);
