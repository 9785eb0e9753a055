// The measurements and annotations the user deleted, kept with their worksheet assignments so
// that Edit > Undo stores them again, assigned as before, and Edit > Redo deletes them once
// more. A step belongs to the drawing it was made on and is offered only while that drawing is
// open. The editor's own steps are newer than these (a delete ends the editor's work), so its
// undo goes first; a new step of either ends what could be redone.
#pragma once

#include "model/projects/SbvDoxAsn.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CSbvDox;
class CSorbelDwg;
class QWidget;

class CSbvDoxDelHistory {
public:
    static CSbvDoxDelHistory& Get();

    // One delete of the user: the doxels reported between Begin and End make one step; a step
    // with doxels drops the steps that were undone.
    void Begin(const QString& dwgId);
    // Before the doxel's rows go: its assignments are kept for the copy Record keeps.
    void NoteAsns(const CSbvDox& dox);
    void Record(const CSbvDox& dox);
    void End();

    bool CanUndo(const CSorbelDwg* dwg) const;
    bool CanRedo(const CSorbelDwg* dwg) const;
    // The doxels are stored again (with their IDs) and put back on the drawing; false, with a
    // message, for those the database refused (they stay in the step).
    bool Undo(CSorbelDwg& dwg, QWidget* parent);
    // The doxels put back are deleted again.
    bool Redo(CSorbelDwg& dwg, QWidget* parent);
    // The user changed something since: the deletes undone stay undone.
    void DropRedo();
    void Clear();

private:
    // A deleted doxel: a copy that belongs to no drawing, and its assignments.
    struct RKept {
        std::unique_ptr<CSbvDox> dox;
        std::vector<CSbvDoxAsn> asns;
    };
    struct RStep {
        QString dwgId;
        std::vector<RKept> doxs;
    };
    static bool IsFor(const std::vector<RStep>& steps, const CSorbelDwg* dwg);

    std::vector<RStep> m_undo;
    std::vector<RStep> m_redo;
    std::optional<RStep> m_open;
    // The assignments noted for doxels of the open step, by ID, until they are recorded.
    QHash<QString, std::vector<CSbvDoxAsn>> m_noted;
};
