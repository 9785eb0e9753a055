// Edit actions: one undoable change the document editor makes to doxels, done once, undone at
// most once (no redo). Property kinds only change one doxel and let the base carry the change
// to the working doxel or, through update records, to every selected doxel.
#pragma once

#include "editing/actions/ActKeys.h"
#include "model/doxels/SbvDoxUpd.h"

#include <memory>
#include <optional>
#include <vector>

class CSbvDox;
class CSbvDoxEd;
class CSbvMeasEdit;
class CSorbelDwg;

class CSbvDoxAct {
public:
    CSbvDoxAct(CSbvDoxEd* editor, int legend);
    virtual ~CSbvDoxAct();
    CSbvDoxAct(const CSbvDoxAct&) = delete;
    CSbvDoxAct& operator=(const CSbvDoxAct&) = delete;

    // The working doxel when there is one, else every doxel of the drawing's selection (the
    // doxels selected at the first run: Undo, and Do again, reach the same ones).
    virtual void Do();
    virtual void Undo();
    // inSelection 0: the working doxel (old values in the action's fields); 1: one doxel of the
    // selection or its stored copy (old values by the doxel's ID).
    virtual void ApplyTo(CSbvDox* dox, int inSelection);
    virtual void RestoreOn(CSbvDox* dox, int inSelection);
    // Cancel throws the working copy away: only actions that wrote to the database undo.
    virtual void Revert();

    // The action takes the editor (an earlier one is deleted); null drops it.
    void SetMeasEdit(std::unique_ptr<CSbvMeasEdit> edit);
    CSbvMeasEdit* GetMeasEdit() const { return m_measEdit.get(); }
    CSbvDoxEd* GetEditor() const { return m_editor; }
    int GetQtyFlag() const { return m_qty; }
    int GetLegendFlag() const { return m_legend; }
    int GetRevertFlag() const { return m_revert; }

protected:
    // The base Do (undo false) and Undo (undo true).
    void Run(bool undo);
    // The doxels of the drawing's selection when first asked, the same ones after. Each is
    // looked up when it is used: one gone meanwhile is skipped.
    const std::vector<RDoxRef>& Targets(const CSorbelDwg& dwg);

    int m_qty = -1;  // 1: the change can alter quantities
    int m_legend = 0;
    int m_revert = 0;
    std::unique_ptr<CSbvMeasEdit> m_measEdit;
    CSbvDoxEd* m_editor = nullptr;  // not owned

private:
    std::optional<std::vector<RDoxRef>> m_targets;
};

// Runs an action on the stored copy of one selected doxel that the project database re-reads
// under a lock.
class CSbvDoxUpdAct : public CSbvDoxUpd {
public:
    CSbvDoxUpdAct(const CSbvDox& source, CSbvDoxAct& action, int inSelection, int undo);
    bool Apply() override;

private:
    int m_inSelection = 1;
    int m_undo = 0;
    CSbvDoxAct& m_action;
};
