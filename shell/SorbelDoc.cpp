// The document: opening a drawing from a file or a record, pages, reset and the ask before
// closing.
#include "shell/SorbelDoc.h"

#include "data/projdb/SbvProjDBMgr.h"
#include "drawing/model/SorbelDwg.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "projects/records/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/SorbelVw.h"

#include <QFileInfo>

namespace {

constexpr UINT kCmdBack = 33029;
constexpr UINT kCmdForward = 33030;

}  // namespace

CSorbelDoc* GetSorbelDoc()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveDocument() : nullptr;
}

CSorbelDoc::CSorbelDoc(CMainFrame& frame) : m_frame(frame), m_history(std::make_unique<CSbvDwgHistory>(*this))
{
    m_cmds.On(kCmdBack, [this](UINT) { m_history->Back(); }, [this](RCmdUI& ui) { ui.Enable(m_history->CanBack()); });
    m_cmds.On(kCmdForward, [this](UINT) { m_history->Forward(); },
              [this](RCmdUI& ui) { ui.Enable(m_history->CanForward()); });
}

CSorbelDoc::~CSorbelDoc()
{
    // The view's window must not keep the drawing past the document.
    if (m_dwg && m_frame.GetActiveView())
        m_frame.GetActiveView()->ShowDwg(nullptr);
}

CSorbelVw& CSorbelDoc::GetView() const { return *m_frame.GetActiveView(); }

BOOL CSorbelDoc::OnNewDocument()
{
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find()) {
        mgr->CloseProject();
        mgr->CloseCurDwg();
        mgr->RefreshProjList();
    } else {
        ResetToEmpty();
    }
    return TRUE;
}

BOOL CSorbelDoc::OnOpenDocument(const QString& path)
{
    CSbvCmdMgr* mgr = CSbvCmdMgr::Find();
    std::unique_ptr<CSbvDwgTag> tag;
    if (const CSbvDwgTag* listed = mgr ? mgr->FindDwgByFile(path) : nullptr)
        tag = CopyDwgTag(*listed);
    else {
        tag = std::make_unique<CSbvDwgTag>();
        QString desc = GetPathFileName(path);
        StripPathExt(desc);
        tag->Desc = desc;
        tag->DocFile = path;
        const QString suffix = QFileInfo(path).suffix();
        tag->DocType = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    }
    if (!OpenTag(*tag))
        return FALSE;
    m_path = path;
    m_history->Add(*tag);
    if (mgr) {
        if (tag->DocID.isEmpty())
            mgr->CloseProject();
        mgr->OnDwgOpened(tag.get());
    }
    return TRUE;
}

int CSorbelDoc::OpenTag(CSbvDwgTag& tag)
{
    auto dwg = std::make_unique<CSorbelDwg>();
    dwg->SetDoc(this);
    if (!dwg->Open(tag, 1))
        return 0;
    Attach(std::move(dwg), tag);
    if (!tag.DocID.isEmpty() && !tag.ProjID.isEmpty()) {
        if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->IsOpen())
            db->SetProjPref(tag.ProjID, RProjPref::LastDwgID, tag.DocID, true);
    }
    return 1;
}

void CSorbelDoc::Attach(std::unique_ptr<CSorbelDwg> dwg, const CSbvDwgTag& tag)
{
    if (m_frame.GetActiveView())
        m_frame.GetActiveView()->ShowDwg(nullptr);
    DeleteContents();
    m_dwgLoaded = 1;
    m_dwg = std::move(dwg);
    m_path = tag.DocFile;
    m_title = m_dwg->GetVals().Desc.isEmpty() ? tag.Desc : m_dwg->GetVals().Desc;
    m_modified = false;
    UpdateAllViews(HintShowDwg);
}

BOOL CSorbelDoc::LoadPage(int page)
{
    if (!m_dwg || !m_dwg->LoadPage(page, 1))
        return FALSE;
    UpdateAllViews(HintPageLoaded);
    return TRUE;
}

void CSorbelDoc::ResetToEmpty()
{
    if (m_frame.GetActiveView())
        m_frame.GetActiveView()->ShowDwg(nullptr);
    DeleteContents();
    m_dwgLoaded = 1;
    m_modified = false;
    m_frame.ResetTitle();
    UpdateAllViews(HintShowDwg);
}

void CSorbelDoc::DeleteContents()
{
    m_dwg.reset();
    m_path.clear();
    m_title.clear();
    m_dwgLoaded = 0;
}

BOOL CSorbelDoc::SaveModified()
{
    m_mayClose = 1;
    UpdateAllViews(HintCanLeave);
    if (!m_mayClose)
        return FALSE;
    // A stored drawing writes its changes as they are made; a loose one has none to keep.
    return TRUE;
}

void CSorbelDoc::UpdateAllViews(int hint)
{
    if (CSorbelVw* view = m_frame.GetActiveView())
        view->OnUpdate(hint);
}
