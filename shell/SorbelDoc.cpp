// The document: new, reset and the ask before closing.
#include "shell/SorbelDoc.h"

#include "foundation/MsgBox.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/SorbelVw.h"

CSorbelDoc::CSorbelDoc(CMainFrame& frame) : m_frame(frame) {}

CSorbelDoc::~CSorbelDoc() = default;

BOOL CSorbelDoc::OnNewDocument()
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find()) {
        mgr->CloseProject();
        ResetToEmpty();
        mgr->RefreshProjList();
    } else {
        ResetToEmpty();
    }
    return TRUE;
}

BOOL CSorbelDoc::OnOpenDocument(const QString& path)
{
    // Drawing files open through the drawing model, which this program does not hold yet.
    RMessageBox(QStringLiteral("Unable to open the drawing file:\n    %1").arg(path), MB_OK | MB_ICONERROR);
    return FALSE;
}

void CSorbelDoc::ResetToEmpty()
{
    DeleteContents();
    m_dwgLoaded = 1;
    m_frame.ResetTitle();
    UpdateAllViews(HintShowDwg);
}

void CSorbelDoc::DeleteContents() { m_dwgLoaded = 0; }

BOOL CSorbelDoc::SaveModified()
{
    m_mayClose = 1;
    UpdateAllViews(HintCanLeave);
    // Without a drawing there is nothing to save.
    return m_mayClose ? TRUE : FALSE;
}

void CSorbelDoc::UpdateAllViews(int hint)
{
    if (CSorbelVw* view = m_frame.GetActiveView())
        view->OnUpdate(hint);
}
