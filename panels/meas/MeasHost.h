// What the measurement panels ask of the rest of the program: the current measurement, the
// measurements of the open drawing, its document editor and where their commands go. The
// program sets one host at start-up; until then, and in programs without a drawing window, the
// default host answers that there is nothing to show and does nothing.
#pragma once

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"

#include <QString>

#include <memory>
#include <vector>

class CRTrace;
class CRVar;
class CSbvBrkdnFlt;
class CSbvDoxTko;
struct RPnlBrkdnDox;

// Commands the measurement panels post to the drawing window.
namespace RMeasCmd {
enum : int {
    NewMeas = RDoxEdCmd::NewTko,
    AddPoints = RDoxEdCmd::AddPts,
    AddDiscPoint = RDoxEdCmd::AddDisconnectedPt,
    AssignSelected = RDoxEdCmd::AssignSel,
    MeasExtVar1 = RDoxEdCmd::ExtStepVar1,
    SelectMarked = RDoxEdCmd::SelectAll,
    EditEnd = RDoxEdCmd::BarFocus,
    DoxListWnd = RCmd::DoxListWnd,
};
}

class RCPnlMeasHost {
public:
    virtual ~RCPnlMeasHost();

    // The main frame's notification object exists: panels fill their rows only then.
    virtual bool HasFrame() const { return false; }
    virtual QString GetCurProjId() const { return {}; }
    // The measurement whose quantities the panels show; null when none.
    virtual const CSbvDoxTko* GetCurTko() const { return nullptr; }
    // A drawing window is open.
    virtual bool HasDwgWnd() const { return false; }
    // The takeoff measurements of the open drawing's current page that its display filter
    // shows; not owned, valid until the next change event.
    virtual std::vector<const CSbvDoxTko*> GetPageTkos() const { return {}; }
    // The takeoff measurements of the open drawing's multiple selection.
    virtual std::vector<const CSbvDoxTko*> GetSelectedTkos() const { return {}; }
    // What the filter panel reads of every doxel of the open drawing, its own filter not
    // counting; empty without an open drawing.
    virtual std::vector<RPnlBrkdnDox> GetFilterDoxels() const;
    // The open drawing's display filter (null: none); its window repaints.
    virtual void SetDoxFilter(const CSbvBrkdnFlt* filter) {}
    // Marks the doxels of the open drawing's current page that meet the filter's criteria;
    // their number.
    virtual int MarkMatching(const CSbvBrkdnFlt& filter) { return 0; }
    // The drawing window shows its measurement list window.
    virtual bool IsDoxListShown() const { return false; }
    // The extension move tool is active: value editors are read-only.
    virtual bool IsExtMoveActive() const { return false; }

    // A command to the drawing window; nothing without one.
    virtual void PostDwgCommand(int id) {}
    // Gives the keyboard focus back to the drawing window.
    virtual void FocusBack() {}
    // "Assign New Measurements" of the command manager.
    virtual void SetAutoAssign(bool on) {}
    // The worksheet item new measurements are assigned to; empty when none.
    virtual QString GetCurItemId() const { return {}; }
    virtual void SetCurItem(const QString& itemId) {}
    // The document editor can assign its current measurement to the current item.
    virtual bool CanAssignDox() const { return false; }
    // The change broadcast to every command pane.
    virtual void NotifyCtrlPanels(int event) {}

    // The drawing window's document editor. The trace goes to the selected measurements as one
    // undoable action, only while "Select Standard Trace" is enabled; false when nothing was done.
    virtual bool AssignTraceToSelection(const CRTrace& trace) { return false; }
    // Makes the measurement of that ID the editor's selection.
    virtual bool SelectDox(const QString& id) { return false; }
    // Every drawing window shows the measurement.
    virtual void GotoDox(const QString& id) {}
    // The value of a category (its number) for the current or selected measurements, as one
    // undoable action.
    virtual void ApplyBrkdnValue(int catNumber, const QString& value) {}
    // An extension variable's new value for the current measurement (desc: a list row's
    // description, else empty).
    virtual void SetPnlValue(const QString& name, const CRVar& value, const QString& desc) {}
};

// The host in force: the one set, else the default.
RCPnlMeasHost& GetCPnlMeasHost();
// Replaces the host; null puts the default back.
void SetCPnlMeasHost(std::unique_ptr<RCPnlMeasHost> host);
