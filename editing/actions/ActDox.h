// Edit actions on whole doxels of any kind: copying and moving by an offset, and changing the
// drawing's multiple selection one doxel at a time or by a dragged rectangle.
#pragma once

#include "editing/actions/ActKeys.h"
#include "editing/editor/SbvDoxAct.h"

#include <QSet>
#include <QString>

#include <vector>

class CSbvDox;

class CSbvDoxActDoxCopy : public CSbvDoxAct {
public:
    CSbvDoxActDoxCopy(CSbvDoxEd* editor, int dx, int dy);
    void Do() override;
    void Undo() override;

    // IDs of the copies Do added (empty on a drawing that is not stored).
    QStringList GetCopyIds() const;
    int GetCopyCount() const { return int(m_copies.size()); }

private:
    void CopyOne(const CSbvDox& source);
    void Finish();

    int m_dx;
    int m_dy;
    std::vector<RDoxRef> m_copies;
};

class CSbvDoxActDoxMove : public CSbvDoxAct {
public:
    CSbvDoxActDoxMove(CSbvDoxEd* editor, int dx, int dy);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

    bool WasRefused(const CSbvDox& dox) const { return m_refused.contains(DoxKeyOf(dox)); }

private:
    static QString DoxKeyOf(const CSbvDox& dox);

    int m_dx;
    int m_dy;
    QSet<QString> m_refused;  // doxels whose move a detail scale refused
};

// Toggles one doxel in the drawing's multiple selection; Undo gives it its state from before.
class CSbvDoxActMultSel : public CSbvDoxAct {
public:
    CSbvDoxActMultSel(CSbvDoxEd* editor, CSbvDox* dox);
    void Do() override { Select(m_select); }
    void Undo() override { Select(!m_select); }

private:
    void Select(bool on);

    RDoxRef m_dox;
    bool m_select;  // the state Do gives
};

// Toggles the doxels of a dragged rectangle: the unselected ones when some are selected
// already, else all of them. Undo gives them their state from before.
class CSbvDoxActMultSelRect : public CSbvDoxAct {
public:
    CSbvDoxActMultSelRect(CSbvDoxEd* editor, const std::vector<CSbvDox*>& doxs);
    void Do() override { Select(m_select); }
    void Undo() override { Select(!m_select); }

    int GetKeptCount() const { return int(m_doxs.size()); }

private:
    void Select(bool on);

    std::vector<RDoxRef> m_doxs;
    bool m_select = true;  // the state Do gives every kept doxel
};
