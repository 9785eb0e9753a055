// Edit actions of the point editor: moving, copying, deleting and counting the selected points
// of the working measurement, moving them into a group of their own, merging their groups,
// splitting them (or the selected segment) into a new stored measurement, and bending a segment
// into an arc by its middle handle. Each changes only the working measurement, through the base
// Do and Undo (a stored measurement is written after each); the splits also store a new one.
// The selection is read when the action is made, as overall point indices in ascending order.
#pragma once

#include "editing/actions/ActKeys.h"
#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/SbvDoxTko.h"

#include <QString>

#include <memory>
#include <vector>

class CRTrace;

// The overall indices of the selected points, ascending.
std::vector<int> GetSelIndices(const CSbvDoxTko& tko);

class CSbvDoxActPtEd : public CSbvDoxAct {
protected:
    // With takeSel the working measurement's selection is kept.
    CSbvDoxActPtEd(CSbvDoxEd* editor, bool takeSel, int legend = 1);
    // The selected points copied, in ascending order.
    std::vector<CRTkoPt> CopySelected(const CSbvDoxTko& tko, int dx = 0, int dy = 0) const;

    std::vector<int> m_sel;
};

class CSbvDoxActPtEdMove : public CSbvDoxActPtEd {
public:
    CSbvDoxActPtEdMove(CSbvDoxEd* editor, int dx, int dy);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_dx;
    int m_dy;
};

// A copy of one point, shifted, right after it in its group.
class CSbvDoxActPtEdPtIns : public CSbvDoxActPtEd {
public:
    CSbvDoxActPtEdPtIns(CSbvDoxEd* editor, int index, int dx, int dy);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_index;
    int m_dx;
    int m_dy;
};

// Shifted copies of the selected points as a new group at the end.
class CSbvDoxActPtEdItemAdd : public CSbvDoxActPtEd {
public:
    CSbvDoxActPtEdItemAdd(CSbvDoxEd* editor, int dx, int dy);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_dx;
    int m_dy;
};

// Kinds that take the measurement's groups back as they were before the change.
class CSbvDoxActPtEdSaved : public CSbvDoxActPtEd {
public:
    ~CSbvDoxActPtEdSaved() override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

protected:
    using CSbvDoxActPtEd::CSbvDoxActPtEd;
    void Save(const CSbvDoxTko& tko);

    std::unique_ptr<CSbvDoxTko> m_saved;
};

// Undo puts every point back in its own group and place, a group the deletion emptied
// included.
class CSbvDoxActPtEdDlt : public CSbvDoxActPtEdSaved {
public:
    explicit CSbvDoxActPtEdDlt(CSbvDoxEd* editor);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
};

class CSbvDoxActPtEdUCSet : public CSbvDoxActPtEd {
public:
    CSbvDoxActPtEdUCSet(CSbvDoxEd* editor, bool uncounted);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    bool m_uncounted;
    std::vector<bool> m_old;
};

// The selected points leave their groups and form a new group at the end.
class CSbvDoxActPtEdSpltGrp : public CSbvDoxActPtEdSaved {
public:
    explicit CSbvDoxActPtEdSpltGrp(CSbvDoxEd* editor);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
};

// The selected points of the other groups go to the end of the first selected point's group.
class CSbvDoxActPtEdCombine : public CSbvDoxActPtEdSaved {
public:
    explicit CSbvDoxActPtEdCombine(CSbvDoxEd* editor);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
};

// The selected points become a new measurement with the trace, stored at once; they leave the
// working measurement only when it was stored. Undo deletes it again.
class CSbvDoxActPtEdSpltMeas : public CSbvDoxActPtEdSaved {
public:
    CSbvDoxActPtEdSpltMeas(CSbvDoxEd* editor, const CRTrace* trace);
    ~CSbvDoxActPtEdSpltMeas() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

    const QString& GetNewID() const { return m_newId; }
    // The store's message when the new measurement could not be stored; empty when it was.
    const QString& GetError() const { return m_error; }

protected:
    // The new measurement's groups from the working one; false when there is nothing to take.
    virtual bool FillNew(const CSbvDoxTko& tko, CSbvDoxTko& made) const;
    // The taken points leave the working measurement.
    virtual void RemoveTaken(CSbvDoxTko& tko) const;

private:
    QString m_newId;
    QString m_error;
    RDoxRef m_newDox;
    std::unique_ptr<CRTrace> m_trace;
};

// The selected run of one group becomes a new measurement; the working measurement keeps the
// run's end points as the ends of what it leaves, split in two when the run lay inside.
class CSbvDoxActPtEdSpltSeg : public CSbvDoxActPtEdSpltMeas {
public:
    using CSbvDoxActPtEdSpltMeas::CSbvDoxActPtEdSpltMeas;

protected:
    bool FillNew(const CSbvDoxTko& tko, CSbvDoxTko& made) const override;
    void RemoveTaken(CSbvDoxTko& tko) const override;
};

// The segment of the handle bent into the arc through the dragged handle point.
class CSbvDoxActArcDrag : public CSbvDoxAct {
public:
    CSbvDoxActArcDrag(CSbvDoxEd* editor, const RTkoMidHandle& handle, POINT to);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    // The overall number of the segment's first point; -1 when the group is gone.
    int FirstPoint(const CSbvDoxTko& tko) const;

    RTkoMidHandle m_handle;
    POINT m_to;
    int m_savedArc = 0;
};
