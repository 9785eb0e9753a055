// The document editor as a drawing window drives it: the window's editor hooks on one side,
// the editor's view of its window on the other.
#pragma once

#include "drawing/window/DwgWndHooks.h"
#include "editing/editor/DoxEdHost.h"

#include <memory>

class CRWndDwgLt;
class CSbvDoxEd;

class CSbvDwgDoxEd : public RDwgEditor, public RDoxEdHost {
public:
    explicit CSbvDwgDoxEd(CRWndDwgLt& wnd);
    ~CSbvDwgDoxEd() override;

    CSbvDoxEd& GetEditor() const { return *m_editor; }

    // The window's side. The editor paints no overlay of its own (the measuring tool paints
    // the feedback) and has no sub-editor that could refuse.
    RDwgCmdState UpdateCmd(int command) override;
    void OnCmd(int command, int a = -1, int b = 0) override;
    void OnDwgChanged(CSorbelDwg* dwg) override;
    void OnViewChanged() override;
    bool FinishSubEditor() override;
    bool AgreeToClose() override;
    bool EndTool() override;
    bool DeleteSelection() override;
    int SelectDox(const QString& doxId) override;
    void SetModifierKey(bool down) override;
    void OnKillFocus(QWidget* gainer) override;
    CSbvDoxTko* GetEditTko() const override;
    void DrawOverlay(QPainter& dc, const CRDwgVwMap& view, int flags, const RECT& clip) override;

    // The editor's side.
    CSorbelDwg* GetDwg() const override;
    const RDoxViewMap* GetViewMap() const override;
    void InvalidateDox(const CSbvDox* dox, int flags) override;
    void InvalidateDwgRect(const RECT& rect) override;
    void InvalidateAll() override;
    QWidget* GetOwner() const override;
    bool IsFullWindow() const override;
    RDoxEdTracker* PushTracker(CSbvDoxEd& editor) override;
    void PopTracker(RDoxEdTracker* tracker) override;
    void PostCommand(int command) override;
    void OpenScaleDlg(UINT command) override;
    bool ShowsLegend() const override;

private:
    CRWndDwgLt& m_wnd;
    std::unique_ptr<CSbvDoxEd> m_editor;
};

// Lets the drawing windows make their editors from now on.
void InstallDoxEdWndHooks();
