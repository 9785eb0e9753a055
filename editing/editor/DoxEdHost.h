// What the document editor asks of the drawing window it belongs to and of the measuring tool
// the window pushes for it. The drawing window implements both; either may lack a drawing.
#pragma once

#include "model/extensions/SbvExtInst.h"
#include "platform/wintypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CSbvDox;
class CSbvDoxAnoHLnk;
class CSbvSnapDraw;
class CSbvSnapDrawItems;
class CSbvSnapDrawPts;
class CSbvDoxEd;
class CSorbelDwg;
class RDoxViewMap;
class QMenu;
class QMimeData;
class QWidget;
struct RDoxDescVals;

// The measuring tool on the window's tool stack that hands the editor its points.
class RDoxEdTracker {
public:
    virtual ~RDoxEdTracker();
    // Forgets the rubber band and any press in progress.
    virtual void ResetTracking() = 0;
    virtual void SetSnapAlternate(int flag) = 0;
    // The rubber band starts again at the point (drawing pixels).
    virtual void ShowRubberFrom(POINT dwg) = 0;
    // A feedback drawer for the next gesture (none when the tracker draws nothing); kind 0
    // lines, 1 rectangle, 2 oval, moving for the variants that follow a drag.
    virtual std::unique_ptr<CSbvSnapDrawPts> MakeDrawer(int kind, bool moving) = 0;
    // The outlines of doxels being moved.
    virtual std::unique_ptr<CSbvSnapDrawItems> MakeItemDrawer() = 0;
    virtual void SetDrawer(std::unique_ptr<CSbvSnapDraw> drawer) = 0;
    // The rubber band stays visible between clicks.
    virtual void SetKeepFeedback(bool flag) = 0;
    // The origin of polar snapping, drawing pixels.
    virtual void SetAnchor(int x, int y) = 0;
    virtual void ClearAnchor() = 0;
    // A mouse tool of the factory type goes over the window's top tool and takes the event.
    virtual void QueueTool(int type) = 0;
    // Where the mouse cursor is now, drawing pixels.
    virtual POINT GetCursorDwg() const = 0;
    // The cursor of the window skin's slot, shown at once.
    virtual void SetCursorSlot(int slot) = 0;
    // Moves of the next drag smaller than this (|dx| + |dy|, drawing pixels) are no drag: its
    // release lands where the press was.
    virtual void SetDragThreshold(int pixels) = 0;
    // The next drag shows no magnifier, so that its release follows the window's own scale
    // (a moved doxel lands under the mouse at every zoom).
    virtual void SetNoMagnifier(bool flag) = 0;
};

class RDoxEdHost {
public:
    virtual ~RDoxEdHost();

    // The drawing the window shows, or none.
    virtual CSorbelDwg* GetDwg() const = 0;
    virtual const RDoxViewMap* GetViewMap() const = 0;
    // The doxel's painted area (none: nothing), or a rectangle of drawing pixels.
    virtual void InvalidateDox(const CSbvDox* dox, int flags) = 0;
    virtual void InvalidateDwgRect(const RECT& rect) = 0;
    virtual void InvalidateAll() = 0;
    // Parent of the editor's message boxes.
    virtual QWidget* GetOwner() const = 0;
    // The full drawing window of the main frame (not a light one).
    virtual bool IsFullWindow() const = 0;
    // Pushes a measuring tool linked to the editor on the window's tool stack; none when the
    // window has no stack.
    virtual RDoxEdTracker* PushTracker(CSbvDoxEd& editor) = 0;
    virtual void PopTracker(RDoxEdTracker* tracker) = 0;
    // Runs the command later on the window's message loop.
    virtual void PostCommand(int command) = 0;
    // The drawing's scale dialog; the command runs again once a scale is set.
    virtual void OpenScaleDlg(UINT command) = 0;
    // The page shows a trace legend.
    virtual bool ShowsLegend() const = 0;
    // Whether the point (drawing pixels) lies in the trace legend's box, with the box's drawn
    // top-left and bottom-right corners in drawing pixels. A window without a legend: never.
    virtual bool HitLegend(POINT, POINT&, POINT&) const { return false; }
    // Moves the legend from where it was drawn and repaints.
    virtual void MoveLegend(int, int) {}
    // Runs the legend's own menu when the screen point lies in its box; false otherwise.
    virtual bool OnLegendMenu(POINT) { return false; }
    // Drags the data out of the window from the press under way: the drag starts once the
    // pointer leaves the rectangle (drawing pixels) with the button held. Done runs later, with
    // whether something took the drop (not for a release inside the rectangle or Escape).
    virtual void DragOut(std::unique_ptr<QMimeData> data, const RECT& startDwg,
                         std::function<void(bool dropped)> done) = 0;
    // The full window shows the working doxel in its quantity worksheet (under the editor's
    // worksheet entry) or in its measurement list; other windows have neither.
    virtual void ShowInWorksheet() {}
    virtual void ShowInMeasList() {}
    // Opens the drawing and selects the doxel there; false when it could not.
    virtual bool GotoDox(const QString& dwgId, const QString& doxId) = 0;
    // The factory type of the window's top mouse tool (0 the bottom tool).
    virtual int TopToolType() const = 0;
    // The active tool allows the window's crosshair lines or not; whether the window now
    // draws them.
    virtual bool SetCrosshairWanted(bool wanted) = 0;
    // A point of the window's view (window pixels) on the screen, and back.
    virtual POINT WndToScreen(POINT wnd) const = 0;
    virtual POINT ScreenToWnd(POINT screen) const = 0;
    // The user's crosshair lines on or off at the mouse cursor.
    virtual void ToggleCrosshair() = 0;
    // Shows the menu at the screen point until the user chooses; the chosen row's id (its
    // data), 0 for none.
    virtual int TrackMenu(QMenu& menu, POINT screen) = 0;
    // The list of the doxels, opened at the screen point; the one chosen, none on Cancel.
    virtual CSbvDox* ChooseDox(const std::vector<CSbvDox*>& doxels, bool annotationsOnly, POINT screen) = 0;
    // The description dialog, modal, on the values; true on OK with the values taken back.
    virtual bool EditDesc(RDoxDescVals& vals) = 0;
    // The modeless hint in which the user chooses the target drawing and view of a new drawing
    // link; it stores a copy of the link once a target is chosen.
    virtual void OpenLinkHint(const CSbvDoxAnoHLnk& link) = 0;
    // The move/rotate tool of a layout extension over the window, with its mouse tool pushed;
    // none when the window has no tool stack.
    virtual std::unique_ptr<RExtMoveTool> StartExtMoveTool(CSbvExtInstMvRt&) { return nullptr; }
};
