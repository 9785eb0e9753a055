// What the control panel asks of the rest of the program: the open project and its drawing
// records, the active drawing, the modifier keys, and where its commands go. The program hands
// its host in at start-up; tests set their own.
#pragma once

#include "foundation/Layer.h"
#include "model/projects/SbvDwgTag.h"

#include <QImage>
#include <QStringList>

#include <QString>

#include <memory>
#include <vector>

class CRGuiRoot;
class CSorbelDwg;
class CRTreeNode;

// The pages of the active drawing as the drawing panels list them.
struct RCPnlDwgPages {
    int count = 0;
    int current = -1;  // the loaded page, 0-based
    bool hasNames = false;
    std::vector<QString> names;  // empty where a page has none
    std::vector<int> doxCounts;  // measurements per page
};

// What the active drawing window shows of its drawing, in drawing pixels.
struct RCPnlView {
    int dwgWidth = 0;
    int dwgHeight = 0;
    int scrollX = 0;
    int scrollY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

class RCPnlHost {
public:
    virtual ~RCPnlHost();

    // The main frame's notification object exists (panels reload only then).
    virtual bool HasFrame() const;
    // A command manager exists.
    virtual bool HasCmdMgr() const;
    // The open project's ID, and its key (the ID, else its remote ID); empty without one.
    virtual QString GetCurProjId() const;
    virtual QString GetCurProjKey() const;
    // The drawing records of the open project in drawing-list order, hidden ones included.
    virtual const CSbvDwgTagArray& GetDwgTags() const;
    virtual int GetHiddenDwgCount() const;
    // The drawing record that is open in the drawing window; null when none.
    virtual const CSbvDwgTag* GetCurDwgTag() const;
    // The open drawing when a drawing window shows it; null otherwise.
    virtual CSorbelDwg* GetActiveDwg() const;
    // The active drawing's ID and pages; false without an active drawing.
    virtual QString GetActiveDwgId() const;
    virtual bool GetActiveDwgPages(RCPnlDwgPages& out) const;
    // Whether a drawing has measurements, and the image of its status in the drawing lists
    // (-1 for none).
    virtual bool DwgHasDoxes(const CSbvDwgTag& dwg) const;
    virtual int GetDwgStatusImage(const CSbvDwgTag& dwg) const;
    // The active drawing window's view; false without one. Scrolling is clamped by the window.
    virtual bool GetActiveView(RCPnlView& out) const;
    virtual void ScrollViewBy(int dx, int dy);
    // The active drawing window's view as a named view keeps it ("ratio×1000;x;y[;page]");
    // empty without one.
    virtual QString GetActiveViewText() const;
    // Shows the drawing of that ID at the view in the main drawing window; false when it did
    // not open.
    virtual bool GotoDwgView(const QString& docId, const QString& viewText);
    // The extra drawing windows open, and a view shown in extra window number (1-based; 0 opens
    // a new one); false when there is no such window.
    virtual int GetExtraWndCount() const;
    virtual bool ShowViewInExtraWnd(int number, const QString& docId, const QString& viewText);
    // The active drawing rendered into an image of that size; null when it cannot be.
    virtual QImage RenderThumbnail(const QSize& size) const;
    // The standard layers with the default visibilities and, for a drawing ID, that drawing's
    // states; the used flag set on the layers the active drawing's measurements name.
    virtual void ListLayers(CRLayerArray& out, const QString& docId) const;
    virtual void MarkUsedLayers(CRLayerArray& layers) const;
    virtual void SaveDwgLayers(const CRLayerArray& layers, const QString& docId);
    // Hands the drawings to the batch print.
    virtual void QueueBatchPrint(const QStringList& docIds);
    // The command manager's menu of an obsolete drawing ("Compare to latest version") at a point
    // of the root; nothing where the program offers no comparison.
    virtual void ShowObsoleteDwgMenu(CRGuiRoot& root, const CSbvDwgTag& dwg, POINT at);
    // Fills the drawing tree of the open project (label folders or flat).
    virtual void BuildDwgTree(CRTreeNode& tree, bool onlyWithDoxes) const;
    // The project's page at its plan room in the browser (the plan room's folder of the tree).
    virtual void OpenLabelMgrUrl();
    // No blocking dialog is open.
    virtual bool CanEdit() const;
    virtual bool IsShiftDown() const;
    virtual bool IsCtrlDown() const;

    // The open drawing has a measurement being edited.
    virtual bool HasCurDox() const;
    // A change event to the control panels of every bar.
    virtual void Broadcast(int event);

    // Opens the drawing of that ID (a plan-room drawing without one: its RemoteURL), or a page
    // of the open drawing.
    virtual void OpenDwg(const QString& docId);
    virtual void OpenPage(int page);
    // A command to the main window, or to the window that has the keyboard focus.
    virtual void PostMainCommand(int id);
    virtual void PostFocusCommand(int id);
    // Gives the keyboard focus back to the active drawing window.
    virtual void FocusBack();
    // The display filter of the open drawing changed: re-apply it and repaint.
    virtual void ReapplyDoxFilter();
};

// The host in force: the one set, else one that knows no program (no frame, no project).
RCPnlHost& GetCPnlHost();
// Replaces the host; null puts the one that knows no program back.
void SetCPnlHost(std::unique_ptr<RCPnlHost> host);
