// Sub-editors: while one is installed the document editor hands it commands and their states,
// presses and releases, the rectangle selection, the Delete key, the context menu and loss of
// focus before its own handling, and lets it paint into the drawing window. The point editor
// and quick takeoff derive from it.
#pragma once

#include "platform/wintypes.h"

class CRGdipGraphics;
class CSbvDoxEd;
class QWidget;
class RDoxViewMap;

class CSbvDoxEdMgr {
public:
    enum : int { KindPtEdit = 0, KindQckTko = 1 };

    CSbvDoxEdMgr(int kind, CSbvDoxEd* editor) : m_kind(kind), m_editor(editor) {}
    virtual ~CSbvDoxEdMgr();
    CSbvDoxEdMgr(const CSbvDoxEdMgr&) = delete;
    CSbvDoxEdMgr& operator=(const CSbvDoxEdMgr&) = delete;

    // Gives the overlay renderer the colours of selected counted and uncounted points.
    virtual void Start();
    // A slot of the editor's cursor table; 0 leaves the choice to the editor.
    virtual int GetCursorId() = 0;
    // Window pixels of the view, clipped to the painted rectangle.
    virtual void Draw(CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip);
    // Whether the editor of a new light drawing window takes it over.
    virtual bool IsShared() const { return false; }
    virtual void End() {}
    // True: handled, the editor does nothing more.
    virtual bool OnCommand(UINT id);
    // True: handled, the editor shows no menu of its own.
    virtual bool ShowContextMenu(POINT screen);
    // The Delete key; true: handled.
    virtual bool DeleteSelection() { return true; }
    virtual void SelectInRect(const RECT& dwgRect);
    virtual void OnKillFocus(QWidget* gainer);
    // The editor's window shows another drawing or page.
    virtual void OnDwgChanged(CSbvDoxEd& editor);
    // True starts a drag of the measuring tool; result is the tool result (it starts at 2).
    virtual bool OnLButtonDown(POINT dwg, int& result, CSbvDoxEd& editor);
    virtual void OnLButtonUp(POINT dwg, CSbvDoxEd& editor);
    // True when it answers for the command.
    virtual bool GetCmdState(UINT id, bool& enabled, bool& checked);

    int GetKind() const { return m_kind; }
    CSbvDoxEd* GetEditor() const { return m_editor; }
    // The editor goes away: a sub-editor that works for it forgets it.
    void ForgetEditor(const CSbvDoxEd& editor);

protected:
    int m_kind;
    CSbvDoxEd* m_editor;  // not owned
};
