// The measurements and annotations the user deleted, kept so that Edit > Undo stores them
// again and Edit > Redo deletes them once more. A step belongs to the drawing it was made on
// and is offered only while that drawing is open.
#pragma once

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
    void Record(const CSbvDox& dox);
    void End();

    bool CanUndo(const CSorbelDwg* dwg) const;
    bool CanRedo(const CSorbelDwg* dwg) const;
    // The doxels are stored again (with their IDs) and put back on the drawing; false, with a
    // message, for those the database refused (they stay in the step).
    bool Undo(CSorbelDwg& dwg, QWidget* parent);
    // The doxels put back are deleted again.
    bool Redo(CSorbelDwg& dwg, QWidget* parent);
    void Clear();

private:
    struct RStep {
        QString dwgId;
        std::vector<std::unique_ptr<CSbvDox>> doxs;
    };
    static bool IsFor(const std::vector<RStep>& steps, const CSorbelDwg* dwg);

    std::vector<RStep> m_undo;
    std::vector<RStep> m_redo;
    std::optional<RStep> m_open;
};
