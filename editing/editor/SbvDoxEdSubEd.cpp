// The editor's sub-editors (its own point editor, a shared quick takeoff), the line crawl and the
// point-editing and one-point-line commands.
#include "editing/editor/SbvDoxEd.h"

#include "editing/editor/DoxEdHost.h"
#include "editing/editor/LineCrawl.h"
#include "editing/editor/PtEditMgr.h"
#include "model/doxels/SbvDoxTko.h"

// Keeps track of the sub-editor that gets drawing, the context menu and focus loss, and starts the
// commands that edit points, crawl along a line or add one-point lines. m_subEd only points at the
// active sub-editor, while m_ptEditor owns the editor's own one, so ending that editor must also
// clear the pointer if it refers to it.
void CSbvDoxEd::EndPtEditor()
{
    if (!m_ptEditor)
        return;
    // Clear the pointer before the reset below destroys its target; a shared sub-editor stays
    // active.
    if (m_subEd == m_ptEditor.get())
        m_subEd = nullptr;
    m_ptEditor->End();
    m_ptEditor.reset();
    InvalidateEditDox();
}

void CSbvDoxEd::SetSharedSubEd(CSbvDoxEdMgr* subEd)
{
    if (subEd == m_subEd)
        return;
    EndPtEditor();
    m_subEd = subEd;
    SetCursorForTool();
}

void CSbvDoxEd::DrawSubEd(CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip)
{
    if (m_subEd)
        m_subEd->Draw(g, view, flags, clip);
}

bool CSbvDoxEd::ShowSubEdMenu(POINT screen) { return m_subEd && m_subEd->ShowContextMenu(screen); }

void CSbvDoxEd::OnKillFocus(QWidget* gainer)
{
    if (m_subEd)
        m_subEd->OnKillFocus(gainer);
}

void CSbvDoxEd::EditPoints(UINT id)
{
    if (GetEditAno()) {
        SetTool(ToolEditPts, id);
        return;
    }
    const CSbvDoxTko* tko = GetEditTko();
    if (!tko || tko->GetPtCount() < 1)
        return;
    ClearFeedback();
    SetTool(ToolEditPts, id);
    m_tkoSubMode = ToolAddPts;
    InvalidateEditDox();
}

void CSbvDoxEd::StartCrawl(bool closed)
{
    // A crawl already in progress is kept, not restarted.
    if (m_crawl || !GetEditTko())
        return;
    m_crawl = std::make_unique<CSbvLineCrawl>(*this, closed);
    // Set-up failed or the line was followed to its end: nothing waits for a click.
    if (m_crawl->Run(false))
        m_crawl.reset();
}

void CSbvDoxEd::OneLineTool()
{
    const CSbvDoxTko* tko = GetEditTko();
    if (!tko)
        return;
    if (m_tool == Tool1PtLines) {
        SetTool(ToolAddPts, RDoxEdCmd::OnePtLines);
        ShowRubberFromLast(0);
    } else if (m_tool == ToolAddPts || m_tool == Tool2PtLines || m_tool == Tool2PtRects) {
        SetTool(Tool1PtLines, RDoxEdCmd::OnePtLines);
        // The anchor is the zero-based index of the last point: 4 for a takeoff with five points.
        m_anchorPt = tko->GetPtCount() - 1;
    }
}
