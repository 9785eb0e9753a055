// What the view needs of the drawing window it shows the document's drawing in. The drawing
// window's own target supplies it through the shell hooks.
#pragma once

#include <QString>

class CSorbelDwg;
class QWidget;
class RCmdTarget;

class RDwgViewWnd {
public:
    virtual ~RDwgViewWnd();
    virtual QWidget* GetWidget() = 0;
    // The drawing painted again as it stands now (its doxels came or went, or their display
    // changed).
    virtual void Repaint() = 0;
    // Commands the window takes before the view's own.
    virtual RCmdTarget* GetCmdTarget() = 0;
    // Shows the drawing (not owned; null: none) at its last view.
    virtual void SetDwg(CSorbelDwg* dwg) = 0;
    // Pending edits finished, the view remembered; false when the current tool refuses.
    virtual bool CanLeave() = 0;
    // CanLeave before the window shows another drawing or none: the editor may refuse too.
    virtual bool CanLeaveDwg() = 0;
    // The doxel (a multi-page root: its group; empty: all) read again from the project
    // database, repainted, and the window's editor told.
    virtual void ReloadDox(const QString& doxId) = 0;
    // Another window deleted the doxel (already off the drawing): the window's editor lets go
    // of it when it works on it.
    virtual void OnDoxDeleted(const QString& doxId) = 0;
    // "ratio×1000;x;y[;page]"; applying one sets zoom, scroll and (with a page) the page.
    virtual QString GetViewText(bool withPage) = 0;
    virtual void SetViewText(const QString& text) = 0;
    // Writes the last-view rows of a stored drawing.
    virtual void SaveLastView() = 0;
    // After another page was loaded.
    virtual void RefreshView() = 0;
    // Selects the doxel (a measurement or a named view) and brings it into view.
    virtual bool ShowDox(const QString& doxId) = 0;
    virtual bool IsAtTop() = 0;
    virtual bool IsAtBottom() = 0;
    virtual void ScrollPage(bool down) = 0;
    virtual void ScrollToBottom() = 0;
    // The part of the sheet the window shows, in image pixels; false in the full view.
    virtual bool GetViewImgRect(RECT& rect) = 0;
};
